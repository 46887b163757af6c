#pragma once

struct LWebRequest;

// Two small answers about categories for the item pages: "checkcat" (a new
// item needs a category first) and "getsubcate" (the sub-categories of a
// category as plain text for the page script).
void WebCheckCategoryHandler(LWebRequest* pRequest);
void WebSubcategoriesHandler(LWebRequest* pRequest);
