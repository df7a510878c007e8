/*
 * Builds and runs the about box: a dialog with two tabs over a white panel that shows a picture
 * decoded from the program's resources, plus labels laid out from the about table. Build creates
 * the form's controls inside a form builder, then adds the background picture and the labels, then
 * applies the tab selection once. Each label stores its tab in its tag, and switching tabs shows
 * or hides labels by that tag. Link labels keep their target in the hint and open it on click;
 * Escape or Return closes the form.
 */
#include "app/About.h"

#include "app/AboutModel.h"
#include "app/AppResources.h"
#include "app/Localizer.h"
#include "app/Paths.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Services.h"
#include "toolkit/Forms.h"
#include "toolkit/SysUtils.h"

#include <optional>
#include <string>

namespace ovrel::app {

using namespace ovrel::toolkit;

namespace {

// Key codes FormKeyDown compares; key preview is switched on so the form sees them whichever
// control has focus.
constexpr std::uint16_t KeyReturn = 13;
constexpr std::uint16_t KeyEscape = 27;

}  // namespace

// --- TBackground -------------------------------------------------------------------------------------------

TBackground::TBackground(TComponent* owner) : TGraphicControl(owner) {}

TBackground::~TBackground() = default;

void TBackground::LoadFromResource(std::string_view name)
{
    // Cleared first, so a picture that fails to decode leaves the control drawing nothing rather
    // than the previous picture.
    FPicture.reset();
    const std::vector<std::uint8_t> bytes = AppResourceData(std::string(name) + ".jpg");
    const std::unique_ptr<imaging::Image> image = imaging::Image::FromMemory(bytes);
    auto picture = std::make_unique<imaging::RgbaImage>();
    // The picture is kept only when both the load status and the decode report Ok; otherwise the
    // resource name is reported in the exception.
    if (image->GetLastStatus() != imaging::Status::Ok || image->Decode(*picture) != imaging::Status::Ok)
        throw EInvalidGraphicOperation(Format("Picture %s cannot be decoded", {std::string(name)}));
    FPicture = std::move(picture);
    Invalidate();
}

void TBackground::Paint()
{
    // Nothing is drawn until LoadFromResource has succeeded once.
    if (!FPicture)
        return;
    // The whole picture is stretched over the client area, whatever its own size is.
    const ui::RECT client = GetClientRect();
    (void)ui::StretchRgbaPixels(GetCanvas()->GetHandle(), client, static_cast<int>(FPicture->Width),
                                static_cast<int>(FPicture->Height), FPicture->Pixels);
}

// --- TAboutForm --------------------------------------------------------------------------------------------

TAboutForm::TAboutForm(TComponent* owner, int width) : TVekForm(owner) { Build(width); }

TAboutForm::~TAboutForm() = default;

void TAboutForm::Build(int width)
{
    {
        TFormBuilder builder(*this);
        SetName("AboutForm");
        SetCaption("About");
        SetBorderStyle(bsDialog);
        SetColor(clBtnFace);
        SetBorderIcons({biSystemMenu});
        SetPosition(poScreenCenter);
        SetClientWidth(514);
        SetClientHeight(334);
        SetKeyPreview(true);
        GetFont()->SetName("Tahoma");
        GetFont()->SetSize(8);
        OnKeyDown = TKeyEvent(this, &TAboutForm::FormKeyDown);

        AboutTabControl = builder.Add<TTabControl>(this);
        AboutTabControl->SetName("AboutTabControl");
        AboutTabControl->SetBounds(3, 3, 508, 328);
        AboutTabControl->GetTabs()->Add("About");
        AboutTabControl->GetTabs()->Add("Credits");
        AboutTabControl->SetTabIndex(0);
        AboutTabControl->OnChange = TNotifyEvent(this, &TAboutForm::AboutTabControlChange);

        LogoPanel = builder.Add<TPanel>(AboutTabControl);
        LogoPanel->SetName("LogoPanel");
        LogoPanel->SetCaption("");
        LogoPanel->SetBevelOuter(bvNone);
        LogoPanel->SetColor(clWhite);
        LogoPanel->SetBounds(0, 0, 500, 300);
        LogoPanel->SetAlign(alClient);
        builder.Finish();
    }

    // Made after the builder's block has closed; SendToBack keeps the picture behind the labels
    // that BuildLabels adds to the same panel.
    Background = new TBackground(this);
    Background->SetName("Background");
    Background->SetParent(LogoPanel);
    Background->SetAlign(alClient);
    Background->SendToBack();
    Background->LoadFromResource("ABOUT");
    BuildLabels(width);
    // Applied once by hand so that only labels of tab 0 and of both tabs are visible when the form
    // opens.
    AboutTabControlChange(AboutTabControl);
}

void TAboutForm::BuildLabels(int width)
{
    const TVekLocalizedStrings& common = GetLocalizedStrings("Common");
    // An empty name here makes every row flagged AboutNeedsHelp be skipped, and the later rows are
    // then placed relative to the row before the skipped ones.
    const std::string helpFile = FindHelpFile(Application()->GetHelpFile());
    std::optional<TAboutLabelLayout> layout;
    for (const TAboutLabelRow& row : AboutLabelRows()) {
        if ((row.Flags & AboutNeedsHelp) != 0 && helpFile.empty())
            continue;
        auto* label = new TLabel(this);
        label->SetParent(LogoPanel);
        label->SetTransparent(true);
        // The layout is created lazily because it needs a label's canvas for its metrics, and the
        // first label created is the first one with one.
        if (!layout) {
            // The first label's canvas, with the form's font, gives the line height and the spaces.
            TCanvas* canvas = label->GetCanvas();
            canvas->SetFont(label->GetFont());
            ui::TEXTMETRIC metrics{};
            {
                const TCanvasDCRelease release(canvas);
                (void)canvas->TextExtent("x");  // selects the font into the canvas
                (void)ui::GetTextMetrics(canvas->GetHandle(), &metrics);
            }
            // Table pixels are scaled from the width passed to the form to the panel's actual
            // width.
            layout.emplace(AboutTextMetrics(metrics), LogoPanel->GetWidth(), width);
        }
        const TAboutLabelText text = AboutLabelText(row, common, helpFile);
        label->SetTag(row.Tab);
        TFontStyles style;
        // Font style, word wrap and alignment are set before the caption, so the size the label
        // takes from its caption already reflects bold text.
        if ((row.Flags & AboutBold) != 0)
            style.Include(fsBold);
        if ((row.Flags & AboutLink) != 0) {
            style.Include(fsUnderline);
            label->GetFont()->SetColor(clBlue);
            label->SetCursor(crHandPoint);
            label->OnClick = TNotifyEvent(this, &TAboutForm::LinkLabelClick);
            label->SetHint(text.Hint);
            label->SetShowHint(true);
        }
        label->GetFont()->SetStyle(style);
        label->SetWordWrap((row.Flags & AboutWordWrap) != 0);
        label->SetAlignment((row.Flags & AboutRightAligned) != 0 ? taRightJustify : taLeftJustify);
        label->SetCaption(text.Caption);  // sizes the label at once
        const TAboutLabelLayout::TPlacement placement =
            layout->Place(row, ui::SIZE{label->GetWidth(), label->GetHeight()});
        // A row with a fixed width or height turns off auto-size, or the label would resize itself
        // back to its text.
        if (!placement.AutoSize)
            label->SetAutoSize(false);
        label->SetBoundsRect(placement.Bounds);
    }
}

void TAboutForm::AboutTabControlChange(TObject*)
{
    const int tab = AboutTabControl->GetTabIndex();
    // Labels tagged AboutTabBoth show on both tabs; the background is not a label and stays
    // visible.
    for (int i = 0; i < LogoPanel->GetControlCount(); ++i)
        if (auto* label = dynamic_cast<TLabel*>(LogoPanel->GetControl(i)))
            label->SetVisible(AboutLabelVisible(static_cast<int>(label->GetTag()), tab));
}

void TAboutForm::LinkLabelClick(TObject* sender)
{
    // The hint holds the help file's path for the help link, or the whole address for other links;
    // an empty hint opens nothing.
    const auto* label = dynamic_cast<TControl*>(sender);
    if (label != nullptr && !label->GetHint().empty())
        (void)ui::Opener().Open(label->GetHint());
}

void TAboutForm::FormKeyDown(TObject*, std::uint16_t& key, TShiftState)
{
    if (key == KeyEscape || key == KeyReturn)
        Close();
}

void TAboutForm::Localize()
{
    const TVekLocalizedStrings& common = GetLocalizedStrings("Common");
    LocalizeProperty(common, 47, this, "Caption");
    TStrings* tabs = AboutTabControl->GetTabs();
    // Ids for the caption and the two tabs; the loop stops at two tabs because only two ids are
    // given.
    const int ids[] = {47, 53};
    for (int i = 0; i < tabs->GetCount() && i < 2; ++i) {
        std::string text = tabs->Get(i);
        LocalizeText(common, ids[i], text, text);
        tabs->Put(i, text);
    }
}

}  // namespace ovrel::app
