/*
 * Holds the edit dialog's state apart from any window. BuildRows lays out one row per editable
 * catalogue entry, FillCommonValues gives each row the text all selected images share, and
 * EditChanged, Undo and ApplyDateChange keep each row's text and Changed flag. Date rows change
 * only through recorded TDateChange entries, which either set a value or shift the stored date by
 * days and a time of day on a continuous day scale. Write applies the changed rows to every image,
 * saves each image that received a value, and collects the names of the files that failed. The
 * message helpers turn such lists into localized text.
 */
#include "app/EditPropertiesModel.h"

#include "app/Localizer.h"
#include "toolkit/SysUtils.h"

#include <cmath>

namespace ovrel::app {

using namespace ovrel::toolkit;
using core::TVekImageInfo;

namespace {

// The three tags IsDateProperty accepts; any other editable id gets a plain text row.
constexpr std::uint32_t TagDateTime = 306;
constexpr std::uint32_t TagDateTimeOriginal = 36867;
constexpr std::uint32_t TagDateTimeDigitized = 36868;
// Ids of entries in the localized section "Common" used by the messages below.
constexpr int FailedFilesTextId = 1230;  // in section "Common"
constexpr int EditErrorTextId = 1264;
constexpr int UnwrittenItemsTextId = 1282;

// A date-time as days on a straight line. Before 1899-12-30 the stored fraction counts forward from midnight
// while the whole part counts backwards, so plain arithmetic there would move times the wrong way.
double ToLinear(TDateTime value) { return value >= 0 ? value : 2 * std::trunc(value) - value; }

// This is the inverse of ToLinear for negative values. Linear -1.25 is day -2 plus 0.75: floor
// gives -2, and -2 - (-1.25 - -2) = -2.75, which ToLinear turns back into -1.25.
TDateTime FromLinear(double value)
{
    if (value >= 0)
        return value;
    const double day = std::floor(value);
    return day - (value - day);
}

}  // namespace

bool IsDateProperty(std::uint32_t id) noexcept
{
    return id == TagDateTime || id == TagDateTimeOriginal || id == TagDateTimeDigitized;
}

std::optional<TDateTime> ShiftDateTime(TDateTime date, const TDateChange& change)
{
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    // Only the hours, minutes and seconds of the change's value are used; its date part and
    // milliseconds are ignored.
    DecodeTime(change.Value, hour, minute, second, millisecond);
    // WriteDate never calls this for a set, so every mode other than subtract adds.
    const double sign = change.Mode == DateModeSubtract ? -1 : 1;
    // Hours, then minutes, then seconds, then days, each on its own scale.
    double d = ToLinear(date);
    // Each step scales the value to the unit, adds whole units and scales back: 1.5 days plus 3
    // hours gives (36+3)/24 = 1.625.
    d = (d * HoursPerDay + sign * hour) / HoursPerDay;
    d = (d * MinsPerDay + sign * minute) / MinsPerDay;
    d = (d * SecsPerDay + sign * second) / SecsPerDay;
    d += sign * change.Days;
    const TDateTime result = FromLinear(d);
    int year = 0, month = 0, day = 0;
    DecodeDate(result, year, month, day);
    if (year < 1)  // outside the calendar
        return std::nullopt;
    return result;
}

std::string DateChangeText(const TDateChange& change)
{
    // A shift shows its sign, its day count and its short time, so subtracting 2 days gives "- 2 /
    // " followed by the time.
    if (change.Mode == DateModeSet)
        return FormatDateTime("c", change.Value);
    std::string text = change.Mode == DateModeSubtract ? "- " : "+ ";
    text += IntToStr(change.Days);
    text += " / ";
    text += FormatDateTime("t", change.Value);
    return text;
}

void TEditPropertiesModel::BuildRows(const core::TEXIFPropertyInfos& catalogue)
{
    FRows.clear();
    FDateChanges.clear();
    // The first editable row fixes undoLeft, so date rows and text rows share one undo column even
    // though date fields are narrower.
    int undoLeft = 0;
    for (const core::TEXIFPropertyInfo& info : catalogue) {
        if (info.Editable == 0)
            continue;
        TEditRow row;
        row.Id = info.Id;
        row.Caption = info.Caption;
        row.IsDate = IsDateProperty(info.Id);
        TEditRowLayout& layout = row.Layout;
        // Rows stack by their index among the editable rows: index 2 gets a top of 25*2+5 = 55.
        layout.Top = RowSpacing * static_cast<int>(FRows.size()) + FirstRowTop;
        layout.LabelRight = LabelRight;
        layout.EditLeft = EditLeft;
        layout.EditWidth = row.IsDate ? DateEditWidth : EditWidth;
        // A date field is 148 wide, so its button sits at 200+148+5 = 353; after a 178-wide text
        // field the column would be at 383.
        if (row.IsDate)
            layout.DateButtonLeft = layout.EditLeft + layout.EditWidth + ButtonGap;
        // The first row's field decides the undo column.
        if (FRows.empty())
            undoLeft = layout.EditLeft + layout.EditWidth + ButtonGap;
        layout.UndoLeft = undoLeft;
        FRows.push_back(std::move(row));
    }
}

void TEditPropertiesModel::SetImages(std::vector<TVekImageInfo*> images) { FImages = std::move(images); }

const TEditRow& TEditPropertiesModel::GetRow(int row) const
{
    // The bounds are checked here, so RowAt and the form's handlers raise EListError instead of
    // reading past the vector.
    if (row < 0 || row >= GetRowCount())
        throw EListError(Format("List index out of bounds (%d)", {row}));
    return FRows[static_cast<std::size_t>(row)];
}

// This shares GetRow's range check; the row belongs to this non-const model.
TEditRow& TEditPropertiesModel::RowAt(int row) { return const_cast<TEditRow&>(GetRow(row)); }

int TEditPropertiesModel::IndexOfId(std::uint32_t id) const
{
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].Id == id)
            return static_cast<int>(i);
    return -1;
}

std::optional<int> TEditPropertiesModel::ClientHeight(int fieldHeight, int panelHeight) const
{
    if (FRows.empty())
        return std::nullopt;
    // The last field's bottom plus the panel and the margin: a top of 180, a field of 21 and a
    // panel of 40 give 180+21+40+30 = 271.
    return FRows.back().Layout.Top + fieldHeight + panelHeight + BottomMargin;
}

std::string TEditPropertiesModel::CommonValue(std::uint32_t id) const
{
    std::string text;
    // With no images the loop is skipped and the text is empty.
    for (std::size_t i = 0; i < FImages.size(); ++i) {
        const TVekImageInfo& image = *FImages[i];
        // One image without the property makes the row start empty, even if all the others agree.
        if (!image.HasProperty(id))
            return {};
        if (i == 0)
            text = image.GetPropertyText(id);
        else if (image.GetPropertyText(id) != text)
            return {};
    }
    return text;
}

void TEditPropertiesModel::FillCommonValues()
{
    for (TEditRow& row : FRows) {
        row.Text = CommonValue(row.Id);
        row.Changed = false;
    }
}

void TEditPropertiesModel::EditChanged(int row, std::string_view text)
{
    TEditRow& target = RowAt(row);
    // An equal text leaves Changed as it is, so typing the original text back does not clear it;
    // only Undo does.
    if (target.Text == text)
        return;
    target.Text = std::string(text);
    target.Changed = true;
}

void TEditPropertiesModel::Undo(int row)
{
    TEditRow& target = RowAt(row);
    // The images are read again here rather than a saved copy, so the row gets their current text.
    target.Text = CommonValue(target.Id);
    target.Changed = false;
}

std::string TEditPropertiesModel::DateDialogText(int row) const
{
    const TEditRow& target = GetRow(row);
    const TDateChange* change = FindDateChange(target.Id);
    // After an Undo the change is still recorded but the row is unchanged, so the dialog starts
    // from the field's common text.
    if (change != nullptr && change->Mode == DateModeSet && target.Changed)
        return DateChangeText(*change);
    return target.Text;
}

void TEditPropertiesModel::ApplyDateChange(int row, const TDateTimeEditResult& result)
{
    TEditRow& target = RowAt(row);
    if (result.Mode < DateModeSet || result.Mode > DateModeSubtract)
        return;
    TDateChange* change = nullptr;
    // Each property has at most one change: a later confirmation overwrites the earlier entry in
    // place and keeps its position.
    for (TDateChange& existing : FDateChanges)
        if (existing.Id == target.Id)
            change = &existing;
    if (change == nullptr)
        change = &FDateChanges.emplace_back();
    *change = TDateChange{target.Id, result.Mode, result.Value, result.Days};
    target.Text = DateChangeText(*change);
    target.Changed = true;
}

const TDateChange* TEditPropertiesModel::FindDateChange(std::uint32_t id) const
{
    for (const TDateChange& change : FDateChanges)
        if (change.Id == id)
            return &change;
    return nullptr;
}

bool TEditPropertiesModel::HasChanges() const
{
    for (const TEditRow& row : FRows)
        if (row.Changed)
            return true;
    return false;
}

bool TEditPropertiesModel::WriteDate(TVekImageInfo& image, const TDateChange& change, bool& written)
{
    // A set writes the date into every image, whether or not it had one before.
    if (change.Mode == DateModeSet) {
        image.SetPropertyText(change.Id, core::FormatExifDateTime(change.Value));
        written = true;
        return true;
    }
    if (!image.HasProperty(change.Id))
        return true;  // a shift leaves an image without the date alone
    // A stored date that does not parse (a camera's zeros, a text) is no date to shift, and not now either.
    TDateTime stored = 0;
    try {
        // A parse that returns false and a conversion error both count as a failure for this
        // image.
        if (!core::TryParseExifDateTime(core::ImageInfoFormat().TypedText(image.GetMetadata().Find(change.Id)), stored))
            return false;
    } catch (const EConvertError&) {
        return false;
    }
    // A result before year 1 also fails the image and leaves its stored date untouched.
    const std::optional<TDateTime> shifted = ShiftDateTime(stored, change);
    if (!shifted)
        return false;
    image.SetPropertyText(change.Id, core::FormatExifDateTime(*shifted));
    written = true;
    return true;
}

TEditWriteResult TEditPropertiesModel::Write()
{
    TEditWriteResult result;
    if (!HasChanges())
        return result;
    result.Wrote = true;
    // Per-image flags, so an image is saved once however many rows reached it and listed once
    // however many of them failed.
    std::vector<bool> written(FImages.size(), false);
    std::vector<bool> failed(FImages.size(), false);
    for (const TEditRow& row : FRows) {
        if (!row.Changed)
            continue;
        const TDateChange* change = row.IsDate ? FindDateChange(row.Id) : nullptr;
        if (row.IsDate && change == nullptr)
            continue;  // a date row is written only from a confirmed change
        for (std::size_t i = 0; i < FImages.size(); ++i) {
            TVekImageInfo& image = *FImages[i];
            try {
                bool wrote = false;
                if (change != nullptr) {
                    // A failed date leaves wrote false, so an image that got nothing else is not
                    // saved but is still listed as failed.
                    if (!WriteDate(image, *change, wrote))
                        failed[i] = true;
                } else if (row.Id == core::TagUserComment) {
                    image.SetUserComment(row.Text);
                    wrote = true;
                } else {
                    image.SetPropertyText(row.Id, row.Text);
                    wrote = true;
                }
                if (wrote)
                    written[i] = true;
            } catch (const Exception&) {
                // An exception skips only this image for this row; the other images and the later
                // rows still run.
                failed[i] = true;
            }
        }
    }
    for (std::size_t i = 0; i < FImages.size(); ++i) {
        if (!written[i])
            continue;
        try {
            // A false return and an exception both mark the file as failed, and the later images
            // are still saved.
            if (!FImages[i]->SaveToFile())
                failed[i] = true;
        } catch (const Exception&) {
            failed[i] = true;
        }
    }
    // Names are added in list order, once per image.
    for (std::size_t i = 0; i < FImages.size(); ++i)
        if (failed[i])
            result.FailedFiles.push_back(FImages[i]->GetFileName());
    return result;
}

std::string EditErrorMessage() { return GetString(GetLocalizedStrings("Common"), EditErrorTextId, "Eror #1"); }

std::string FailedFilesMessage(const std::vector<std::string>& files)
{
    std::vector<TFailedFile> failed;
    failed.reserve(files.size());
    for (const std::string& file : files)
        failed.push_back(TFailedFile{file, {}});
    return FailedFilesMessage(failed);
}

std::string FailedFilesMessage(const std::vector<TFailedFile>& files)
{
    const TVekLocalizedStrings& common = GetLocalizedStrings("Common");
    std::string text = GetString(common, FailedFilesTextId, "Some changes could not be written to these files:");
    for (const TFailedFile& file : files) {
        text += '\n';
        text += file.FileName;
    }
    // The full file list comes first; the heading for the per-id section is added only before the
    // first file that has ids.
    bool headed = false;
    for (const TFailedFile& file : files) {
        if (file.UnwrittenIds.empty())
            continue;
        if (!headed) {
            text +=
                "\n\n" + GetString(common, UnwrittenItemsTextId, "These items could not be written, by tag number:");
            headed = true;
        }
        text += '\n' + file.FileName + ':';
        for (std::size_t i = 0; i < file.UnwrittenIds.size(); ++i) {
            const std::uint32_t id = file.UnwrittenIds[i];
            // The first id follows the colon after a space, and each later id follows a comma.
            text += (i == 0 ? " " : ", ") + std::to_string(id);
            if (const core::TEXIFPropertyInfo* row = core::FindEXIFProperty(id);
                row != nullptr && !row->Caption.empty())
                text += " (" + row->Caption + ")";
        }
    }
    return text;
}

}  // namespace ovrel::app
