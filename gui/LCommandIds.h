#pragma once

#include "foundation/LTypes.h"

// A library command id: four characters packed big-endian, the first one in
// the top byte ("ok  " -> 0x6F6B2020). Every such id is positive as a signed
// 32-bit value, which the checked send relies on (negative means "none").
constexpr u32 LFourCharCode(const char (&code)[5]) {
  return (u32(u8(code[0])) << 24) | (u32(u8(code[1])) << 16) | (u32(u8(code[2])) << 8) | u32(u8(code[3]));
}

inline constexpr u32 kLCmdOK = LFourCharCode("ok  ");           // accept; id of every OK button
inline constexpr u32 kLCmdCancel = LFourCharCode("not!");       // cancel, Escape, the close button
inline constexpr u32 kLCmdHelp = LFourCharCode("ahlp");         // help buttons
inline constexpr u32 kLCmdWindowReady = LFourCharCode("wrdy");  // posted when a window is on screen
inline constexpr u32 kLCmdBack = LFourCharCode("Back");         // wizard Back button
inline constexpr u32 kLCmdFinish = LFourCharCode("fin!");       // wizard Finish button
inline constexpr u32 kLCmdCloseAgain = LFourCharCode("QtNc");   // main window retries its close
inline constexpr u32 kLCmdAbout = LFourCharCode("abou");
inline constexpr u32 kLCmdPreferences = LFourCharCode("pref");
inline constexpr u32 kLCmdHideApp = LFourCharCode("hide");
inline constexpr u32 kLCmdHideOthers = LFourCharCode("hido");
inline constexpr u32 kLCmdShowAll = LFourCharCode("shal");
inline constexpr u32 kLCmdQuit = LFourCharCode("quit");
inline constexpr u32 kLCmdMaximize = LFourCharCode("maxi");
inline constexpr u32 kLCmdMinimize = LFourCharCode("mini");
inline constexpr u32 kLCmdMinimizeAll = LFourCharCode("mina");
inline constexpr u32 kLCmdBringAllToFront = LFourCharCode("bfrt");
inline constexpr u32 kLCmdArrangeInFront = LFourCharCode("frnt");
inline constexpr u32 kLCmdCloseWindow = LFourCharCode("clos");

// Numeric library commands.
inline constexpr u32 kLCmdToggleToolbar = 9500;
inline constexpr u32 kLCmdCloseFrameWindow = 801;

// The control events a window can attach a command to (one command per view
// and kind). Each control sends the kind its control API attaches.
enum class LEventKind : u8 {
  kPaste,
  kTextClick,
  kGotFocus,
  kOutlineGotFocus,
  kButtonDown,
  kClick,
  kLostFocus,
  kMenuOpening,
  kMenuClosed,
  kTextChanged,
  kSliderChanged,
  kSliderMouseDown,
  kScrollBarChanged,
  kRightClick,
  kDateChanged,
  kTextTooLong,
  kEditSelectionChanged,
  kEditDoubleClick,
};
