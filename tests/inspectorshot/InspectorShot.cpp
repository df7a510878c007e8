// The property grid as the main window shows it: four categories, 47 rows with the values of one image and
// a selected row; beside it a grid in the Office look with a row of each kind that draws more than text (a
// memo with a child, toolbar, check box, track bar, radio, colour); grabbed as a PNG for a person to look at.
//   inspector_shot OUT.png           shows the grid, writes OUT.png and exits (0 when the image is not blank)
//   inspector_shot --check OUT.png   exits 0 when OUT.png exists and holds more than one colour
#include "inspector/ApplicationRows.h"

#include "support/Screenshot.h"

#include "platform/ui/Window.h"
#include "toolkit/Forms.h"

#include <QApplication>

#include <string>

namespace {

using namespace ovrel::inspector;
using namespace ovrel::toolkit;

template <class T> T* Row(TCustomPropertyItem* parent, const std::string& caption, const std::string& value)
{
    return static_cast<T*>(parent->GetItems()->Add(TPropertyItemClass::Of<T>(), caption, value));
}

void BuildRowKinds(TPropertiesView& grid)
{
    grid.SetStyle(psOffice2003);
    TCustomPropertyItem* kinds = grid.GetCategories()->Add(TPropertyItemClass::Of<TTextualItem>(), "Row kinds", "");
    auto* memo = Row<TMemoItem>(kinds, "Memo", "one\ntwo\nthree");
    Row<TTextualItem>(memo, "Under the memo", "child");
    Row<TAlignmentItem>(kinds, "Alignment", "center");
    Row<TFontStyleItem>(kinds, "Font style", "bold,underline");
    Row<TCheckBoxItem>(kinds, "Check box", "true");
    auto* track = Row<TTrackBarItem>(kinds, "Track bar", "");
    track->SetPosition(40);
    Row<TRadioItem>(kinds, "Radio", "true");
    Row<TColorItem>(kinds, "Colour", "clRed")->SetShowPreview(true);
    Row<TSpinItem>(kinds, "Spin", "2.5");
}

int Shoot(const std::string& path)
{
    TForm form(nullptr);
    form.SetCaption("Properties");
    form.SetBounds(0, 0, 640, 560);
    auto* grid = new TPropertiesView(&form);
    testing::ConfigureLikeTheMainWindow(*grid);
    grid->SetParent(&form);
    grid->SetWidth(320);
    grid->SetAlign(alLeft);
    auto* kinds = new TPropertiesView(&form);
    kinds->SetParent(&form);
    kinds->SetAlign(alClient);
    BuildRowKinds(*kinds);
    testing::BuildPropertyRows(*grid);
    testing::ShowSampleValues(*grid);
    form.Show();
    grid->SelectItem(grid->GetAbsoluteItem(2));
    grid->GetAbsoluteItem(17)->SetExpanded(false);  // the third category, collapsed
    for (int i = 0; i < 10; ++i) {
        Application()->ProcessMessages();
        QApplication::processEvents();
    }
    return ovrel::test::SaveShot(ovrel::ui::GetWindowWidget(form.GetHandle()), path);
}

}  // namespace

// Under the leak checker of sanitizer builds: the session bus library of the X platform keeps a buffer to
// the end, which is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) { return ovrel::test::ScreenshotMain(argc, argv, "inspector_shot", Shoot); }
