#pragma once

#include "foundation/LRefusal.h"
#include "foundation/LTypes.h"

class LProfile;
class LRecord;

// The standard texts of printed purchase orders (the Misc record Order) as
// the preferences edit them.

inline constexpr char kOrderFieldLogoHeight[] = "logoHeight";
inline constexpr char kOrderFieldTitle[] = "title";

struct LOrderEdit {
  const char* title = "";
  const char* number = "";       // the next order number, digits
  const char* numberShown = "";  // the number as the page showed it: only a changed number is written
  const char* numberPrefix = "";
  const char* logoHeight = "";  // in the unit below
  i32 units = 1;
  const char* quantityTitle = "";
  const char* unitPriceTitle = "";
  const char* notesText = "";
  i32 notesAlign = 0;     // 0 left, 1 centre, 2 right
  i32 notesFontSize = 0;  // 0 normal, 1 small
  const char* footerText = "";
  i32 footerAlign = 0;
  i32 footerFontSize = 0;
};

// Checks the logo height and the title, then writes every field under the
// record's lock (the next order number only when it was changed on the page,
// so a number taken meanwhile by a new order is not handed out again).
[[nodiscard]] bool SaveOrderSettings(const LProfile* pProfile, const LOrderEdit& edit, LRefusal* refusal);

// The order the Order page previews: held in memory only (nothing is written
// and no draft number is taken), keyed by the order number shown, dated
// today, a purchase order.
void MakePreviewOrder(const char* number, LRecord* order);
