#pragma once

// The help pages' style sheet, "hlp.css" in the local help folder. The pages
// are written for a wide window: unless the sheet already styles paragraphs
// ("p{" anywhere in it), "p{width: 800px}" is appended, so a missing sheet is
// created with just that. Shared with other processes under the file's lock;
// a sheet that cannot be opened for writing is left as it is.
void LEnsureHelpStyleSheet();

// The same for the sheet in helpFolder; true when the sheet styles paragraphs
// afterwards.
bool LEnsureHelpStyleSheetIn(const char* helpFolder);
