/*
 * Builds the edit dialog's window and drives it from a TEditPropertiesModel. Build makes the fixed
 * OK/Cancel panel once. Each show frees the previous rows, has the model rebuild its rows and
 * common values, then creates a label, field and undo button per row, plus a date button on date
 * rows. Every row control carries its property id as its tag, and RowOfTag maps that back to a
 * model row, so the handlers pass edits, undos and date-dialog results to the model and redraw the
 * row with ShowRow. OK writes through the model only when a row changed, then reports the files
 * that failed.
 */
#include "app/EditProperties.h"

#include "app/AppResources.h"
#include "app/DateTimeEdit.h"
#include "app/Localizer.h"
#include "platform/ui/Window.h"
#include "toolkit/Dialogs.h"

namespace ovrel::app {

using namespace ovrel::toolkit;

namespace {

// The bottom panel's height; the buttons sit 8 pixels down in it at height 25.
constexpr int PanelHeight = 40;

}  // namespace

TEditProperties::TEditProperties(TComponent* owner) : TForm(owner) { Build(); }

TEditProperties::~TEditProperties() = default;

void TEditProperties::Build()
{
    TFormBuilder builder(*this);
    SetName("EditProperties");
    SetCaption("Edit Properties");
    // The height is only a starting value; BuildRow later sets the client height from the row
    // count, within the constraints set below.
    SetBounds(GetLeft(), GetTop(), 433, 400);
    GetConstraints()->SetMinHeight(330);
    GetConstraints()->SetMaxHeight(400);
    GetConstraints()->SetMinWidth(360);
    SetBorderIcons({biSystemMenu});
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    // FormShow rebuilds all rows each time, so the same form can be shown again for another
    // selection.
    OnShow = TNotifyEvent(this, &TEditProperties::FormShow);

    Panel1 = builder.Add<TPanel>(this);
    Panel1->SetName("Panel1");
    Panel1->SetCaption("");
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetBounds(0, GetClientHeight() - PanelHeight, GetClientWidth(), PanelHeight);
    Panel1->SetAlign(alBottom);
    // right is the distance from the panel's right edge to the button's left edge: 166 puts OK at
    // width−166 and 83 puts Cancel at width−83, leaving 8 pixels between the 75-wide buttons; the
    // right and bottom anchors keep them there as the form resizes.
    const auto button = [&](TButton*& control, const char* name, const char* caption, int right, TModalResult result) {
        control = builder.Add<TButton>(Panel1);
        control->SetName(name);
        control->SetCaption(caption);
        control->SetBounds(Panel1->GetWidth() - right, 8, 75, 25);
        control->SetAnchors({akRight, akBottom});
        control->SetModalResult(result);
    };
    button(Button1, "Button1", "OK", 2 * 83, mrOk);
    Button1->SetDefault(true);
    Button1->OnClick = TNotifyEvent(this, &TEditProperties::Button1Click);
    button(Button2, "Button2", "Cancel", 83, mrCancel);
    Button2->SetCancel(true);
    builder.Finish();
}

void TEditProperties::SetImages(std::vector<core::TVekImageInfo*> images) { FImages = std::move(images); }

// A dialog this form made itself is freed when it is replaced; a dialog passed in is never freed
// here, because the flag is cleared on every change. Passing the current dialog again does
// nothing.
void TEditProperties::SetDateTimeEdit(TDateTimeEdit* value)
{
    if (value == FDateTimeEdit.Get())
        return;
    if (FOwnsDateTimeEdit && FDateTimeEdit.Get() != nullptr)
        delete FDateTimeEdit.Get();
    FOwnsDateTimeEdit = false;
    FDateTimeEdit = value;
}

// The form makes and localizes its own dialog on first use. The ownership flag is raised only
// after SetDateTimeEdit, because that call clears it.
TDateTimeEdit& TEditProperties::DateDialog()
{
    if (FDateTimeEdit.Get() == nullptr) {
        auto* own = new TDateTimeEdit(this);
        own->LocalizeDialog();
        SetDateTimeEdit(own);
        FOwnsDateTimeEdit = true;
    }
    return *FDateTimeEdit.Get();
}

// The hints are kept in fields as well as applied, so rows built by a later show get the localized
// text, and rows already shown are updated here.
void TEditProperties::LocalizeDialog()
{
    const TVekLocalizedStrings& common = GetLocalizedStrings("Common");
    LocalizeProperty(common, 1200, this, "Caption");
    LocalizeProperty(common, 1, Button1, "Caption");
    LocalizeProperty(common, 2, Button2, "Caption");
    LocalizeText(common, 24, FEditHint, "Edit");
    LocalizeText(common, 25, FUndoHint, "Undo");
    for (const TRowControls& row : FRows) {
        row.UndoButton->SetHint(FUndoHint);
        if (row.DateButton != nullptr)
            row.DateButton->SetHint(FEditHint);
    }
}

void TEditProperties::FreeRows()
{
    // Each control leaves its owner and parent as it goes; pending date changes go with the model's rows.
    for (const TRowControls& row : FRows) {
        delete row.Label;
        delete row.Edit;
        delete row.UndoButton;
        delete row.DateButton;
    }
    FRows.clear();
}

void TEditProperties::BuildRow(const TEditRow& row)
{
    const TEditRowLayout& layout = row.Layout;
    // The property id becomes the tag of the field and both buttons; RowOfTag turns it back into a
    // row index.
    const auto id = static_cast<std::intptr_t>(row.Id);
    TRowControls controls;
    controls.Label = new TLabel(this);
    controls.Label->SetParent(this);
    controls.Label->SetCaption(row.Caption);  // sizes the label at once
    controls.Label->SetTop(layout.Top);
    // Right-aligns the label on LabelRight: a caption 60 pixels wide at LabelRight 190 starts at
    // 130.
    controls.Label->SetLeft(layout.LabelRight - controls.Label->GetWidth());

    controls.Edit = new TEdit(this);
    controls.Edit->SetParent(this);
    controls.Edit->SetBounds(layout.EditLeft, layout.Top, layout.EditWidth, controls.Edit->GetHeight());
    controls.Edit->SetAnchors({akLeft, akTop, akRight});
    controls.Edit->SetTag(id);
    // Square buttons on the row's top line, anchored right so they move with the right edge of the
    // stretching field.
    const auto speedButton = [&](int left, const TBitmap& glyph, int cells, const std::string& hint) {
        auto* button = new TSpeedButton(this);
        button->SetParent(this);
        button->SetBounds(left, layout.Top, TEditPropertiesModel::ButtonSize, TEditPropertiesModel::ButtonSize);
        button->SetAnchors({akTop, akRight});
        button->SetGlyph(&glyph);
        button->SetNumGlyphs(cells);
        button->SetTag(id);
        button->SetHint(hint);
        button->SetShowHint(true);
        return button;
    };
    if (row.IsDate) {
        // Date fields cannot be typed in; the date button is their only way to change, so their
        // text always comes from the model.
        controls.Edit->SetReadOnly(true);
        controls.DateButton = speedButton(layout.DateButtonLeft, *FDateGlyph, 1, FEditHint);
        controls.DateButton->OnClick = TNotifyEvent(this, &TEditProperties::SpeedButtonExecute);
    }
    controls.UndoButton = speedButton(layout.UndoLeft, *FUndoGlyph, 2, FUndoHint);
    // ShowRow enables the undo button later from the model's Changed flag.
    controls.UndoButton->SetEnabled(false);
    controls.UndoButton->OnClick = TNotifyEvent(this, &TEditProperties::SpeedButtonClick);
    FRows.push_back(controls);

    // This is recomputed after each row, so the call for the last row decides the height.
    if (const std::optional<int> height = FModel.ClientHeight(controls.Edit->GetHeight(), Panel1->GetHeight()))
        SetClientHeight(*height);  // then held within the form's height limits
}

void TEditProperties::FormShow(TObject*)
{
    // Rows from an earlier show go first, and the write result is cleared so it stays empty until
    // OK.
    FreeRows();
    FWriteResult = {};
    try {
        // The glyphs are loaded on the first show only and kept for later shows.
        if (!FDateGlyph) {
            FDateGlyph = std::make_unique<TBitmap>();
            LoadAppBitmap(*FDateGlyph, "PROPDATETIME");
            FUndoGlyph = std::make_unique<TBitmap>();
            LoadAppBitmap(*FUndoGlyph, "UNDO");
        }
        FModel.BuildRows();
        FModel.SetImages(FImages);
        // Alignment is held off while the rows are added and resumed afterwards.
        DisableAlign();
        for (int i = 0; i < FModel.GetRowCount(); ++i)
            BuildRow(FModel.GetRow(i));
        EnableAlign();
        // Values are filled and shown before any OnChange handler is attached, so setting the
        // fields cannot reach EditChange.
        FModel.FillCommonValues();
        for (int i = 0; i < FModel.GetRowCount(); ++i)
            ShowRow(i);
        // Only now: filling the fields marks nothing as changed.
        for (const TRowControls& row : FRows)
            row.Edit->OnChange = TNotifyEvent(this, &TEditProperties::EditChange);
    } catch (const Exception&) {
        // An error between DisableAlign and EnableAlign would otherwise leave alignment switched
        // off.
        if (AlignDisabled())
            EnableAlign();
        ShowMessage(EditErrorMessage());
    }
}

int TEditProperties::RowOfTag(const TComponent* control) const
{
    // A null control, or a tag that no row has, gives -1.
    return control != nullptr ? FModel.IndexOfId(static_cast<std::uint32_t>(control->GetTag())) : -1;
}

void TEditProperties::ShowRow(int row)
{
    const TEditRow& model = FModel.GetRow(row);
    const TRowControls& controls = FRows[static_cast<std::size_t>(row)];
    controls.Edit->SetText(model.Text);
    controls.UndoButton->SetEnabled(model.Changed);
}

void TEditProperties::EditChange(TObject* sender)
{
    // The cast gives null for a sender that is not a field, and RowOfTag then returns -1.
    auto* edit = dynamic_cast<TEdit*>(sender);
    const int row = RowOfTag(edit);
    if (row < 0)
        return;
    FModel.EditChanged(row, edit->GetText());
    // The undo button follows the model's Changed flag after each change rather than being enabled
    // directly.
    FRows[static_cast<std::size_t>(row)].UndoButton->SetEnabled(FModel.GetRow(row).Changed);
}

void TEditProperties::SpeedButtonClick(TObject* sender)
{
    const auto* button = dynamic_cast<TComponent*>(sender);
    // Controls with a tag of 0 are ignored before the row search.
    if (button == nullptr || button->GetTag() == 0)
        return;
    const int row = RowOfTag(button);
    if (row < 0)
        return;
    FModel.Undo(row);
    // If setting the text fires OnChange, EditChanged receives the row's own text and changes
    // nothing.
    ShowRow(row);
}

void TEditProperties::SpeedButtonExecute(TObject* sender)
{
    const int row = RowOfTag(dynamic_cast<TComponent*>(sender));
    if (row < 0)
        return;
    TDateTimeEdit& dialog = DateDialog();
    // A cancelled dialog leaves both the model and the field as they were.
    dialog.InitialText = FModel.DateDialogText(row);
    if (dialog.ShowModal() != mrOk)
        return;
    // The model ignores modes outside 1 to 3, but the row is still redrawn.
    FModel.ApplyDateChange(row, TDateTimeEditResult{dialog.ResultMode, dialog.ResultValue, dialog.ResultDays});
    ShowRow(row);
}

void TEditProperties::Button1Click(TObject*)
{
    // With no changed row nothing is written, and the write result stays as FormShow cleared it.
    if (!FModel.HasChanges())
        return;
    {
        // The wait cursor lasts only for the writing and saving; its scope ends before any error
        // box appears.
        const ui::ScopedOverrideCursor hourglass(ui::LoadCursor(nullptr, ui::IDC_WAIT));
        FWriteResult = FModel.Write();
    }
    // Only failures are reported; a full success shows nothing.
    if (!FWriteResult.FailedFiles.empty())
        ShowError(FailedFilesMessage(FWriteResult.FailedFiles));
}

}  // namespace ovrel::app
