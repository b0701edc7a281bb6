// Drawing text that mixes Latin and Sinhala letters.
//
// On Windows the system falls back to a Sinhala font by itself, and the text
// is drawn with DrawTextW as any label would draw it. Under Wine the UI face
// has no Sinhala glyphs and GDI does not fall back, so the text is cut into
// runs by script and each run is drawn with a font that has its glyphs.
#pragma once

#include <windows.h>

#include <string>

struct TextFonts {
    HFONT latin = nullptr;
    HFONT sinhala = nullptr;  // the same as latin when the system falls back by itself
};

// DT_CENTER, DT_WORDBREAK, DT_VCENTER | DT_SINGLELINE are understood; the
// text is never prefix-processed.
void DrawTextRuns(HDC dc, const std::wstring& text, const TextFonts& fonts, const RECT& rect, UINT format);
// The height the text needs in `width` pixels with that format.
int TextRunsHeight(HDC dc, const std::wstring& text, const TextFonts& fonts, int width, UINT format);
// The width of one line of text.
int TextRunsWidth(HDC dc, const std::wstring& text, const TextFonts& fonts);
