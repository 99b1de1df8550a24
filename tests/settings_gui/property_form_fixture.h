// A settings dialog on a settings store in a temporary folder, driven through its real controls.
#pragma once

#include "common/cp932.h"
#include "settings/gui/property_form.h"
#include "settings/ini_main.h"
#include "support/scripted_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tv::test {

class PropertyFormTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedDialogs answers;
    TIni_Main ini;
    std::unique_ptr<TPropertyForm> form;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ini.SetAutoSave(false);
        ini.SetFileName(dir.filePath(QStringLiteral("tovimarelsky.ini")));
        form = std::make_unique<TPropertyForm>(ini);
    }

    // Opens the dialog as the main window does: load, then show it (here without blocking) and
    // make it the active window so that clicks move the keyboard focus.
    void open() {
        form->LoadFromSettings();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    template <typename T = QWidget>
    T* control(const char* name) const {
        T* c = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    QTabWidget* pages() const { return control<QTabWidget>("PropertyPage"); }

    // Brings forward the page that holds `w` by clicking its tab.
    void showPageOf(QWidget* w) {
        QTabWidget* tabs = pages();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(w)) {
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
                ASSERT_EQ(tabs->currentIndex(), i);
                return;
            }
        }
    }

    // Clicks a button with the mouse, on its page, as a user would.
    void click(const char* name) {
        auto* b = control<QAbstractButton>(name);
        ASSERT_NE(b, nullptr);
        showPageOf(b);
        ASSERT_TRUE(b->isVisible()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Every field as the file holds it, all 98 keys.
    std::vector<std::string> snapshot() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < settingKeys().size(); ++i) out.push_back(ini.fieldText(static_cast<int>(i)));
        return out;
    }

    // A distinct, valid value in every field, so that a control bound to the wrong key shows up.
    void fillSample() {
        const std::map<std::string, QString> chosen = {
            {"StartCount", "5"}, {"CalNumHAlign", "2"}, {"CalNumVAlign", "1"}, {"YobiStyle", "3"}, {"YMStyle", "4"},
            {"PrtSize", "7"}, {"HoliHAlign", "0"}, {"HoliVAlign", "1"},
            {"CalNumFontSize", "17"}, {"YobiFontSize", "10"}, {"HoliFontSize", "13"},
            {"DataFolder", "/home/山田/カレンダー"}, {"BmpFolder", "/tmp/絵"},
            {"CalNumFontName", "ＭＳ 明朝"}, {"YobiFontName", "IPAGothic"}, {"HoliFontName", "ＭＳ Ｐ明朝"},
            {"fontname", "ＭＳ ゴシック"},
            {"BugHosei", "3"}, {"YMAreaSize", "33"}, {"CalNumHIndent", "45"}, {"CalNumVIndent", "7"},
        };
        const auto& keys = settingKeys();
        for (size_t i = 0; i < keys.size(); ++i) {
            const int index = static_cast<int>(i);
            QString text;
            if (auto it = chosen.find(keys[i].key); it != chosen.end()) text = it->second;
            else if (keys[i].type == SettingType::Switch) text = QString::number(index % 2);
            else if (keys[i].type == SettingType::Colour) text = QString::number((index * 0x0A0B0C + 0x123) & 0xFFFFFF);
            else if (keys[i].type == SettingType::Bool) text = "TRUE";
            else text = QString::number(index + 100);
            ini.setFieldFromText(index, toCp932(text));
        }
    }


    static int key(const char* section, const char* name) { return settingKeyIndex(section, name); }
    static int style(const char* name) { return settingKeyIndex("Style", name); }
    void setStyle(const char* name, const QString& text) { ini.setFieldFromText(style(name), toCp932(text)); }
    std::string styleText(const char* name) const { return ini.fieldText(style(name)); }
};

}  // namespace tv::test
