#pragma once

// Menu texts: each single "&" (a mnemonic mark of the menu tables) is left
// out and "&&" becomes "&"; LMenuTitleFromText also cuts the text at its
// first tab (what follows is a shortcut text). Both write at most 259 bytes
// and a terminating zero into out; a null text gives "".
void LRemoveMenuMnemonics(char* out, const char* text);
void LMenuTitleFromText(char* out, const char* text);
