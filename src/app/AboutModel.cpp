/*
 * The about box without its window: a fixed table of label rows, the text each row shows, on which
 * tab it shows, and where it goes. AboutLabelText picks a row's localized or default text and, for
 * links, splits it into a caption and a hint. TAboutLabelLayout keeps the bounds of the last line
 * laid out and places each row relative to it, scaling table pixels from the design width to the
 * panel's width. Place must be called in table order, since each placement depends on the bounds
 * the previous one left.
 */
#include "app/AboutModel.h"

#include "toolkit/SysUtils.h"

#include <algorithm>
#include <array>

namespace ovrel::app {

using namespace ovrel::toolkit;

namespace {

// Row "1.60" is AboutSameLine, so it sits right of the title; rows with Spacing 1.0 add one line
// height above them; "Support" has a fixed width of 75 and is right-aligned within it.
constexpr std::array<TAboutLabelRow, 11> Rows{{
    {156, "Exif Ovrel", AboutBold, 16, 70, 0, 0, 0, AboutTabBoth},
    {0, "1.60", AboutBold | AboutSameLine, 0, 0, 0, 0, 0, AboutTabBoth},
    {56, "Support", AboutRightAligned | AboutColon | AboutNeedsHelp, 0, 110, 75, 0, 0, AboutTabAbout},
    {46, "Help", AboutLink | AboutSameLine | AboutNeedsHelp, 0, 0, 0, 0, 0, AboutTabAbout},
    {1270, "Free to use, to share and to change.", 0, 0, 275, 0, 0, 0, AboutTabBoth},
    {58, "Programming", AboutBold | AboutColon, 16, 110, 0, 0, 0, AboutTabCredits},
    {1271, "The Exif Ovrel developers", 0, 0, 0, 0, 0, 0, AboutTabCredits},
    {60, "Graphics", AboutBold | AboutColon, 0, 0, 0, 0, 1.0f, AboutTabCredits},
    {1272, "Artwork drawn for this program", 0, 0, 0, 0, 0, 0, AboutTabCredits},
    {61, "Testing", AboutBold | AboutColon, 0, 0, 0, 0, 1.0f, AboutTabCredits},
    {1273, "Everyone who tried it and told us", 0, 0, 0, 0, 0, 0, AboutTabCredits},
}};

bool IsSeparator(char c) { return c == '/' || c == ':' || c == '\\'; }

}  // namespace

std::span<const TAboutLabelRow> AboutLabelRows() { return Rows; }

std::string AddressHost(std::string_view address)
{
    const std::size_t colon = address.find(':');
    std::size_t start = colon == std::string_view::npos ? 0 : colon + 1;
    while (start < address.size() && IsSeparator(address[start]))
        ++start;
    std::size_t end = start;
    while (end < address.size() && !IsSeparator(address[end]))
        ++end;
    return std::string(address.substr(start, end - start));
}

TAboutLabelText AboutLabelText(const TAboutLabelRow& row, const TVekLocalizedStrings& common, std::string_view helpFile)
{
    TAboutLabelText text;
    // An id of 0 takes the default text as it stands, as the version row does.
    text.Caption = row.TextId != 0 ? GetString(common, row.TextId, row.DefaultText) : std::string(row.DefaultText);
    if ((row.Flags & AboutLink) != 0 && (row.Flags & AboutNeedsHelp) != 0) {
        text.Hint = std::string(helpFile);
    } else if ((row.Flags & AboutLink) != 0) {
        // A plain link shows only its host but opens the whole address kept as hint.
        text.Hint = text.Caption;
        text.Caption = AddressHost(text.Hint);
    }
    // Appended after link handling, so a link row with a colon would get it after the host.
    if ((row.Flags & AboutColon) != 0)
        text.Caption += ':';
    return text;
}

// AboutTabBoth is negative, so those labels show on either tab.
bool AboutLabelVisible(int labelTab, int selectedTab) noexcept { return labelTab < 0 || labelTab == selectedTab; }

TAboutTextMetrics AboutTextMetrics(const ui::TEXTMETRIC& metrics) noexcept
{
    return {metrics.tmHeight + metrics.tmExternalLeading, metrics.tmExternalLeading, metrics.tmAveCharWidth};
}

TAboutLabelLayout::TAboutLabelLayout(const TAboutTextMetrics& metrics, int panelWidth, int designWidth)
    : FMetrics(metrics), FPanelWidth(panelWidth), FDesignWidth(designWidth)
{}

// Example: a table value of 110 on a panel 750 wide with a design width of 500 gives 165.
int TAboutLabelLayout::Scale(int value) const { return MulDiv(value, FPanelWidth, FDesignWidth); }

TAboutLabelLayout::TPlacement TAboutLabelLayout::Place(const TAboutLabelRow& row, ui::SIZE naturalSize)
{
    // Extra space is added to the last line's bottom; it moves a row only when the row takes its
    // top from there. Example: line height 13 and spacing 1.0 add 13 pixels.
    FBounds.bottom += static_cast<int>(Round(FMetrics.LineHeight * static_cast<double>(row.Spacing)));
    const bool sameLine = (row.Flags & AboutSameLine) != 0;
    TPlacement placement;
    int left = 0;
    int top = 0;
    if (sameLine) {
        // The label goes one average character width right of the line so far, on the same top.
        left = FBounds.right + FMetrics.AverageCharWidth;
        top = FBounds.top;
    } else {
        left = row.Left != 0 ? Scale(row.Left) : FBounds.left;
        // A row without its own top goes below the last line, with twice the external leading as
        // gap.
        top = row.Top != 0 ? Scale(row.Top) : FBounds.bottom + 2 * FMetrics.ExternalLeading;
    }
    int width = naturalSize.cx;
    int height = naturalSize.cy;
    if (row.Width != 0) {
        placement.AutoSize = false;
        width = Scale(row.Width);
    }
    if (row.Height != 0) {
        placement.AutoSize = false;
        height = Scale(row.Height);
    }
    placement.Bounds = ui::RECT{left, top, left + width, top + height};
    // A same-line label widens the current line's bounds, so the next line starts below the taller
    // of its labels; any other label starts a new line.
    if (sameLine) {
        FBounds.left = std::min(FBounds.left, placement.Bounds.left);
        FBounds.top = std::min(FBounds.top, placement.Bounds.top);
        FBounds.right = std::max(FBounds.right, placement.Bounds.right);
        FBounds.bottom = std::max(FBounds.bottom, placement.Bounds.bottom);
    } else {
        FBounds = placement.Bounds;
    }
    return placement;
}

}  // namespace ovrel::app
