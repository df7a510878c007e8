/*
 * Keeps camera rows of make, model and factor in a list that owns them, finds a row by trimmed
 * make and model, and exchanges the rows with an INI file of one section per make and one key per
 * model. Every row leaves through Notify, which frees it on deletion; the destructor clears the
 * list so that this still happens at the end. GetFactor may learn an unknown camera, SetFactor
 * updates or appends, and LoadFromFile feeds every key of the file through SetFactor, so a camera
 * already in the table has its factor replaced rather than a second row added. Both file exchanges
 * run with "." as the decimal separator.
 */
#include "core/FocalLengthFactors.h"

#include "toolkit/IniFiles.h"
#include "toolkit/SysUtils.h"

#include <memory>

namespace ovrel::core {

using namespace ovrel::toolkit;

namespace {

// INI files always carry "." as the decimal separator; the user's own comes back however the exchange ends.
class TDotSeparatorScope {
public:
    // The user's separator is saved before it is overwritten, and the destructor puts it back even
    // when an exception unwinds the exchange.
    TDotSeparatorScope() : FSaved(FormatSettings().DecimalSeparator) { FormatSettings().DecimalSeparator = '.'; }
    ~TDotSeparatorScope() { FormatSettings().DecimalSeparator = FSaved; }
    TDotSeparatorScope(const TDotSeparatorScope&) = delete;
    TDotSeparatorScope& operator=(const TDotSeparatorScope&) = delete;

private:
    char FSaved;
};

}  // namespace

TReducedFocalLengthFactorTable::TReducedFocalLengthFactorTable() = default;

TReducedFocalLengthFactorTable::~TReducedFocalLengthFactorTable()
{
    Clear();  // the base destructor cannot reach Notify
}

// Every removal through the list, a Delete or a Clear alike, frees the row before the base class
// hears of it.
void TReducedFocalLengthFactorTable::Notify(void* ptr, TListNotification action)
{
    if (action == lnDeleted)
        delete static_cast<TReducedFocalLengthFactor*>(ptr);
    TList::Notify(ptr, action);
}

TReducedFocalLengthFactor* TReducedFocalLengthFactorTable::AddRecord()
{
    // The row stays owned by the unique_ptr until Add has succeeded, so a failing Add leaves
    // nothing behind.
    auto row = std::make_unique<TReducedFocalLengthFactor>();
    Add(row.get());
    return row.release();
}

TReducedFocalLengthFactor* TReducedFocalLengthFactorTable::GetItem(int index) const
{
    return static_cast<TReducedFocalLengthFactor*>(Get(index));
}

int TReducedFocalLengthFactorTable::IndexOf(std::string_view make, std::string_view model) const
{
    const std::string trimmedMake = Trim(make);
    const std::string trimmedModel = Trim(model);
    // Searching from the end gives the last match: with rows for make "A" and model "X" at indexes
    // 2 and 5, the result is 5.
    for (int i = GetCount() - 1; i >= 0; --i) {
        const TReducedFocalLengthFactor* row = GetItem(i);
        if (row && row->Make == trimmedMake && row->Model == trimmedModel)
            return i;
    }
    return -1;
}

float TReducedFocalLengthFactorTable::GetFactor(std::string_view make, std::string_view model)
{
    const int index = IndexOf(make, model);
    if (index >= 0)
        return GetItem(index)->Factor;
    // Only a camera is learnt: an image without a make or a model names none, and a row for it would
    // only clutter the user's table.
    std::string trimmedMake = Trim(make);
    std::string trimmedModel = Trim(model);
    if (FAutoAdd && !trimmedMake.empty() && !trimmedModel.empty()) {
        TReducedFocalLengthFactor* row = AddRecord();
        row->Make = std::move(trimmedMake);
        row->Model = std::move(trimmedModel);
    }
    // A camera learnt just now also gives 0, as its factor is still the default.
    return 0.0f;
}

void TReducedFocalLengthFactorTable::SetFactor(std::string_view make, std::string_view model, float factor)
{
    const int index = IndexOf(make, model);
    TReducedFocalLengthFactor* row = index >= 0 ? GetItem(index) : nullptr;
    // The make and model stored are the arguments as passed, not trimmed.
    if (!row) {
        row = AddRecord();
        row->Make = make;
        row->Model = model;
    }
    row->Factor = factor;
}

void TReducedFocalLengthFactorTable::SaveToFile(const std::string& fileName) const
{
    // The guard lives until the method returns, so WriteFloat writes with ".".
    const TDotSeparatorScope dot;
    TMemIniFile ini(fileName);
    for (int i = 0; i < GetCount(); ++i)
        if (const TReducedFocalLengthFactor* row = GetItem(i))
            ini.WriteFloat(row->Make, row->Model, static_cast<double>(row->Factor));
    // The INI object is built from the existing file, so keys the table has no row for stay in it
    // when it is rewritten.
    ini.UpdateFile();
}

void TReducedFocalLengthFactorTable::LoadFromFile(const std::string& fileName)
{
    const TDotSeparatorScope dot;
    const TMemIniFile ini(fileName);
    TStringList sections;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.GetCount(); ++s) {
        const std::string section = sections.Get(s);
        TStringList keys;
        ini.ReadSection(section, keys);
        for (int k = 0; k < keys.GetCount(); ++k) {
            const std::string key = keys.Get(k);
            // Each value passes through SetFactor, so the rows set before a value that raises stay
            // in the table.
            const double value = StrToFloat(ini.ReadString(section, key, ""));
            SetFactor(section, key, static_cast<float>(value));
        }
    }
}

}  // namespace ovrel::core
