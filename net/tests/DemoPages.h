#pragma once

#include <string>
#include <vector>

#include "foundation/LTypes.h"

// Pages built on the page, form, table and upload classes, served by the web
// tests over real HTTP and by the server that the browser tests drive:
//   main         a framed page
//   itemform     a form (101 name, 102 e-mail, 103 notes, 104 colour, radios
//                301/302, check box 105, date 106); OK saves the name unless
//                it is empty ("Please enter a name.") or "fail" (form error)
//   itemlist     a sortable list table (iCol, bAsc), its rows fixed
//   emptylist    a table without rows
//   ajaxdemo     a page whose select 205 calls the page back by AJAX
//   pictureform  an upload form (file control 201, caption 202); raw POST
//   uploaded     shows the parameter "bytes"
//   uploadProgress
// A request is logged on when its session cookie is kDemoSession.
namespace DemoPages {

inline constexpr char kDemoSession[] = "demo-session-0123456789abcdef";
inline constexpr char kDemoUser[] = "ann<b>@example.com";

// Registers the pages and installs the fake session layer.
void Register();
// Removes the session layer again.
void Unregister();

// The names saved by itemform's OK, oldest first.
std::vector<std::string> SavedNames();
void ClearSavedNames();

// The last upload received by pictureform: file name, bytes, caption.
struct Upload {
  std::string fileName;
  std::string bytes;
  std::string caption;
  std::string tempPath;
};
std::vector<Upload> Uploads();
void ClearUploads();

}  // namespace DemoPages
