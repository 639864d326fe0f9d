// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Where a new window goes: inside the desktop's usable area (without its
// panels), title bar and frame included, made smaller with its shape kept
// when the asked size does not fit.

namespace tb {

struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// Room kept for the window manager's frame around the window and its title
// bar, which are not known before the window is open. The title bar's room is
// kept below as well as above: window managers differ in whether a position
// places the frame or the window's inside, and a centred window fits either way.
constexpr int kFrameAllowance = 8;
constexpr int kTitleBarAllowance = 40;

// `usable` is the usable area of the display; the result is the window's
// inside (the drawable area), centred in it.
WindowBox placeWindow(int width, int height, const WindowBox& usable);

}  // namespace tb
