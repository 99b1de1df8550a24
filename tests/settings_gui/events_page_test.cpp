// The page "予定" of the settings dialog: calendar files added, coloured, switched off and removed
// through its buttons; OK stores them (and writes the settings file), Cancel stores nothing.
#include "property_form_fixture.h"

#include "settings/profile_file.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

namespace tv::test {
namespace {

class EventsPageTest : public PropertyFormTest {
protected:
    QTreeWidget* files() const { return control<QTreeWidget>("lvEventFiles"); }
    void press(const char* name) {
        auto* b = control<QPushButton>(name);
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(EventsPageTest, FilesAddedColouredSwitchedAndRemovedAreStoredByOk) {
    ini.Events.files = {{QStringLiteral("/cal/old.ics"), 0x0000FF, true}};
    open();
    showPageOf(files());
    ASSERT_TRUE(files()->isVisible());
    EXPECT_TRUE(control<QCheckBox>("ckShowEvents")->isChecked());
    ASSERT_EQ(files()->topLevelItemCount(), 1);

    // Two files added (one of them twice: it keeps its one row), the first one recoloured.
    answers.openFileAnswers = {QStringLiteral("/cal/phone.ics"), QStringLiteral("/cal/work.ics"), QStringLiteral("/cal/phone.ics")};
    press("btnEventAdd");
    press("btnEventAdd");
    press("btnEventAdd");
    ASSERT_EQ(files()->topLevelItemCount(), 3);
    EXPECT_EQ(files()->currentItem(), files()->topLevelItem(1));  // the row the twice-named file has
    answers.colorAnswers = {QColor(0, 128, 0)};
    press("btnEventTint");
    // The row's colour square shows the colour chosen.
    const QImage icon = files()->topLevelItem(1)->icon(0).pixmap(14, 14).toImage();
    EXPECT_EQ(icon.pixelColor(7, 7), QColor(0, 128, 0));

    // The old file switched off with its check box, the work calendar removed.
    files()->setFocus();
    files()->setCurrentItem(files()->topLevelItem(0));
    QTest::keyClick(files(), Qt::Key_Space);  // the space bar switches the row's check box
    EXPECT_EQ(files()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    files()->setCurrentItem(files()->topLevelItem(2));
    press("btnEventRemove");
    QTest::mouseClick(control<QCheckBox>("ckShowEvents"), Qt::LeftButton, {}, QPoint(6, control<QCheckBox>("ckShowEvents")->height() / 2));
    EXPECT_FALSE(control<QCheckBox>("ckShowEvents")->isChecked());

    click("btnOK");
    EXPECT_FALSE(ini.Events.show);
    ASSERT_EQ(ini.Events.files.size(), 2u);
    EXPECT_EQ(ini.Events.files[0], (EventFileSetting{QStringLiteral("/cal/old.ics"), 0x0000FF, false}));
    EXPECT_EQ(ini.Events.files[1], (EventFileSetting{QStringLiteral("/cal/phone.ics"), 0x008000, true}));
    // Written to the settings file with the rest.
    ProfileFile written;
    ASSERT_TRUE(written.load(ini.FileName));
    EXPECT_EQ(written.get("Events", "File2", ""), "/cal/phone.ics");
}

TEST_F(EventsPageTest, CancelKeepsTheFilesAsTheyWere) {
    ini.Events.files = {{QStringLiteral("/cal/old.ics"), 0x0000FF, true}};
    open();
    showPageOf(files());
    answers.openFileAnswers = {QStringLiteral("/cal/new.ics")};
    press("btnEventAdd");
    press("btnEventRemove");
    press("btnEventRemove");
    EXPECT_EQ(files()->topLevelItemCount(), 0);
    EXPECT_FALSE(control<QPushButton>("btnEventRemove")->isEnabled());
    click("btnCancel");
    ASSERT_EQ(ini.Events.files.size(), 1u);
    EXPECT_EQ(ini.Events.files[0].path, QStringLiteral("/cal/old.ics"));
    // A later opening shows what is stored, not what was cancelled.
    open();
    EXPECT_EQ(files()->topLevelItemCount(), 1);
}

}  // namespace
}  // namespace tv::test
