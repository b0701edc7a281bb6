// The helper bar (TForm2): a borderless top-most strip along the bottom of
// the work area of the monitor that holds the foreground window. It never
// takes the focus. During start-up it shows
// the loading splash; afterwards the keyboard hook shows, hides and fills it.
//
// Its state is made with its window and kept on it; the functions below take
// the bar's window and do nothing when it is null.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Creates the bar (shown at once) and puts up the loading text; its window,
// or null when it could not be made.
HWND BeginHelperBarSplash();
// The "mx" picture under the label for 500 ms, then hidden, designed text
// back, one label high. Throws EInOutError when "mx" is missing or no bitmap.
void EndHelperBarSplash(HWND bar);

// Shows without activating and brings it to the top, or hides it.
void SetHelperBarShown(HWND bar, bool shown);
// The label's text (the window keeps its height); the bar shows the label.
void SetHelperBarLabel(HWND bar, const std::wstring& text);

// Smart typing's candidate list: the words numbered from 1, best first and
// marked, in letters small enough for all of them to fit the bar at any
// scaling, and the keys that pick them when there is room. A click on
// a word picks it (the bar never takes the focus). An empty list clears it.
void SetHelperBarList(HWND bar, const std::vector<std::wstring>& words);
// Back to the label with its designed text (smart typing turned off).
void EndHelperBarList(HWND bar);
