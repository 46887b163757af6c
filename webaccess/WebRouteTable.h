#pragma once

#include "net/LWebRequest.h"

// The application's pages by name. Each page issue adds its rows; names not
// yet in the table are answered by the kit as unknown pages.
struct WebRoute {
  const char* pageName;
  LWebPageHandler handler;
};

// Ends with an entry whose name and handler are null.
extern const WebRoute WebRouteTable[];

// Registers every route of the table (again: the registry finds the newest
// entry of a name, so a second registration changes nothing).
void RegisterWebRoutes();
