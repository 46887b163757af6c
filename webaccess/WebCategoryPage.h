#pragma once

struct LWebRequest;

// "catprop": adds an item category or changes its name and sub-categories.
void WebCategoryPageHandler(LWebRequest* pRequest);
