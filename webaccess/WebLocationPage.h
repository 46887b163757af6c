#pragma once

struct LWebRequest;

// "locprop": adds a stock location or changes its name and address.
void WebLocationPageHandler(LWebRequest* pRequest);
