// Installs the build into a temporary prefix once per test program, as a user would with
// `cmake --install`, and gives the tests the installed tree and small helpers to read it.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace tv::test {

inline const QString kAppId = QStringLiteral(TV_APP_ID);

struct ProcessRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end (at most `timeoutMs`), with the given environment when it is not empty.
ProcessRun runProcess(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = {}, int timeoutMs = 120000);

// The keys of a desktop entry's main group, "Name[ja]" and the like included.
QMap<QString, QString> readDesktopEntry(const QString& file);

// Every file below a folder, by its path relative to the folder, with its bytes ("<dir>" for folders).
QMap<QString, QByteArray> snapshot(const QString& folder);

class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    // A path inside the installed prefix.
    static QString installed(const QString& relative);

    static std::unique_ptr<QTemporaryDir> s_root;
    static QString s_prefix;
    static QString s_installLog;
    static bool s_installed;
};

}  // namespace tv::test
