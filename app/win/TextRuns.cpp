/*
 * Measures and draws text in one of two ways: through DrawTextW when one font serves for
 * everything, or cut into runs by script, each with its own font. The three public functions
 * choose by the same test. On the run path height and drawing share the line breaker and the font
 * metrics, so a height measured for a width and format is the height drawn with them. The helpers
 * leave the font they selected last in the DC, and the public functions put the caller's font
 * back.
 */
#include "app/win/TextRuns.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Sinhala letters and signs, and the joiners that glue Sinhala conjuncts.
bool IsSinhala(wchar_t c) { return (c >= 0x0D80 && c <= 0x0DFF) || c == 0x200C || c == 0x200D; }

// A null Sinhala font counts as one font too, so the run code can select fonts.sinhala without
// testing it.
bool OneFont(const TextFonts& fonts) { return fonts.sinhala == nullptr || fonts.sinhala == fonts.latin; }

// Visits the runs from left to right. Two Latin letters, three Sinhala ones and a blank give runs
// of 2, 3 and 1, since a blank counts as not Sinhala; an empty text gives no visit.
template <typename Visit>
void ForEachRun(std::wstring_view text, Visit&& visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        const bool sinhala = IsSinhala(text[start]);
        std::size_t end = start + 1;
        while (end < text.size() && IsSinhala(text[end]) == sinhala) ++end;
        visit(text.substr(start, end - start), sinhala);
        start = end;
    }
}

int LineWidth(HDC dc, std::wstring_view line, const TextFonts& fonts) {
    int width = 0;
    ForEachRun(line, [&](std::wstring_view run, bool sinhala) {
        SelectObject(dc, sinhala ? fonts.sinhala : fonts.latin);
        SIZE size{};
        GetTextExtentPoint32W(dc, run.data(), static_cast<int>(run.size()), &size);
        width += size.cx;
    });
    return width;
}

struct LineMetrics {
    int ascent = 0;
    int height = 0;
};

// Both fonts stand on one baseline, so the larger ascent and the larger descent are added. Ascents
// of 12 and 15 with descents of 4 and 3 give 19, more than either font's own 16 or 18.
LineMetrics Metrics(HDC dc, const TextFonts& fonts) {
    TEXTMETRICW latin{}, sinhala{};
    SelectObject(dc, fonts.latin);
    GetTextMetricsW(dc, &latin);
    SelectObject(dc, fonts.sinhala);
    GetTextMetricsW(dc, &sinhala);
    LineMetrics m;
    m.ascent = std::max(latin.tmAscent, sinhala.tmAscent);
    m.height = m.ascent + std::max(latin.tmDescent, sinhala.tmDescent);
    return m;
}

std::wstring_view TrimRight(std::wstring_view s) {
    while (!s.empty() && s.back() == L' ') s.remove_suffix(1);
    return s;
}

// Greedy word wrap at blanks, like a word-wrapped label; a word longer than
// the line stands alone and is clipped.
std::vector<std::wstring> Lines(HDC dc, const std::wstring& text, const TextFonts& fonts, int width, bool wrap) {
    std::vector<std::wstring> lines;
    std::size_t paragraphStart = 0;
    for (;;) {
        std::size_t paragraphEnd = wrap ? text.find_first_of(L"\r\n", paragraphStart) : std::wstring::npos;
        std::wstring_view paragraph(text.data() + paragraphStart,
                                    (paragraphEnd == std::wstring::npos ? text.size() : paragraphEnd) - paragraphStart);
        // Without wrapping the whole text is one line, and any line breaks stay in it.
        if (!wrap) {
            lines.emplace_back(paragraph);
            break;
        }
        std::wstring line;
        // Tells a line with no word yet from one that holds only an empty word, so that blanks at
        // the start of a paragraph are kept.
        bool lineHasWord = false;
        std::size_t at = 0;
        while (at <= paragraph.size()) {
            std::size_t blank = paragraph.find(L' ', at);
            if (blank == std::wstring_view::npos) blank = paragraph.size();
            const std::wstring_view word = paragraph.substr(at, blank - at);
            std::wstring candidate = line;
            if (lineHasWord) candidate += L' ';
            candidate += word;
            // The first word is taken unmeasured, so a word that is too long never leaves an empty
            // line before it. Blanks at the end are not measured, so they alone cannot force a
            // break.
            if (!lineHasWord || LineWidth(dc, TrimRight(candidate), fonts) <= width) {
                line = std::move(candidate);
            } else {
                lines.emplace_back(TrimRight(line));
                line.assign(word);
            }
            lineHasWord = true;
            // Steps over one blank only: two blanks in a row give an empty word between them,
            // which keeps both. After the last word this passes the paragraph's size and ends the
            // loop.
            at = blank + 1;
        }
        lines.emplace_back(TrimRight(line));
        if (paragraphEnd == std::wstring::npos) break;
        paragraphStart = paragraphEnd + 1;
        // A CR and LF pair is one break. "a", CR LF, CR LF, "b" gives three lines, the middle one
        // empty.
        if (text[paragraphEnd] == L'\r' && paragraphStart < text.size() && text[paragraphStart] == L'\n')
            ++paragraphStart;
    }
    return lines;
}

}  // namespace

int TextRunsWidth(HDC dc, const std::wstring& text, const TextFonts& fonts) {
    const HGDIOBJ old = SelectObject(dc, fonts.latin);
    int width = 0;
    if (OneFont(fonts)) {
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        width = r.right - r.left;
    } else {
        width = LineWidth(dc, text, fonts);
    }
    SelectObject(dc, old);
    return width;
}

int TextRunsHeight(HDC dc, const std::wstring& text, const TextFonts& fonts, int width, UINT format) {
    // An empty text is as high as one line, as an auto-sized label is.
    const std::wstring measured = text.empty() ? std::wstring(L" ") : text;
    const HGDIOBJ old = SelectObject(dc, fonts.latin);
    int height = 0;
    if (OneFont(fonts)) {
        RECT r{0, 0, width, 0};
        DrawTextW(dc, measured.c_str(), static_cast<int>(measured.size()), &r,
                  (format & (DT_CENTER | DT_WORDBREAK | DT_SINGLELINE)) | DT_CALCRECT | DT_NOPREFIX);
        height = r.bottom - r.top;
    } else {
        const LineMetrics m = Metrics(dc, fonts);
        const bool wrap = (format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0;
        height = m.height * static_cast<int>(Lines(dc, measured, fonts, width, wrap).size());
    }
    SelectObject(dc, old);
    return height;
}

void DrawTextRuns(HDC dc, const std::wstring& text, const TextFonts& fonts, const RECT& rect, UINT format) {
    const HGDIOBJ old = SelectObject(dc, fonts.latin);
    if (OneFont(fonts)) {
        RECT r = rect;
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
        SelectObject(dc, old);
        return;
    }
    const int width = rect.right - rect.left;
    const bool wrap = (format & DT_WORDBREAK) != 0 && (format & DT_SINGLELINE) == 0;
    const LineMetrics m = Metrics(dc, fonts);
    const std::vector<std::wstring> lines = Lines(dc, text, fonts, width, wrap);
    int top = rect.top;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) top = rect.top + (rect.bottom - rect.top - m.height) / 2;

    // The saved state already holds a font selected while measuring, so RestoreDC brings back the
    // clipping and alignment but not the caller's font; that takes the SelectObject after it.
    const int savedDc = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    // With baseline alignment, runs in different fonts line up at the same y.
    SetTextAlign(dc, TA_LEFT | TA_BASELINE | TA_NOUPDATECP);
    for (const std::wstring& line : lines) {
        int x = rect.left;
        // A line wider than the rectangle starts left of it: 140 in 100 starts at -20, so both
        // ends are clipped alike.
        if (format & DT_CENTER) x = rect.left + (width - LineWidth(dc, line, fonts)) / 2;
        const int baseline = top + m.ascent;
        ForEachRun(line, [&](std::wstring_view run, bool sinhala) {
            SelectObject(dc, sinhala ? fonts.sinhala : fonts.latin);
            SIZE size{};
            GetTextExtentPoint32W(dc, run.data(), static_cast<int>(run.size()), &size);
            TextOutW(dc, x, baseline, run.data(), static_cast<int>(run.size()));
            x += size.cx;
        });
        top += m.height;
        if (top >= rect.bottom) break;
    }
    RestoreDC(dc, savedDc);
    SelectObject(dc, old);
}
