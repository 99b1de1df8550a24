// The main window's side of rescue files: a month that cannot be saved when the program ends goes to
// a rescue file in the user's state folder, and the next start offers to take it back.
#include "app/cal_form.h"

#include "app/page_view.h"
#include "dialogs/dialogs.h"
#include "scribble/gml.h"
#include "sync/rescue.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace tv {
namespace {

void sayOnStandardError(const QString& text) {
    std::fprintf(stderr, "tovimarelsky: %s\n", QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).toUtf8().constData());
    std::fflush(stderr);
}

// "2002年12月" for MEPO200212.DAT.
QString monthName(const QString& monthFile) {
    const QString stem = QFileInfo(monthFile).completeBaseName();
    return QStringLiteral("%1年%2月").arg(stem.mid(4, 4)).arg(stem.mid(8, 2).toInt());
}

}  // namespace

QString TCalForm::rescueUnsavedMonth() {
    m_endedUnsaved = true;
    QString error;
    const QString rescue = writeRescue(m_doc->dataFile(), m_doc->lines(), m_doc->knownLines(), &error);
    if (rescue.isEmpty()) {
        sayOnStandardError(QStringLiteral("%1 を保存できず、退避もできませんでした。%2").arg(monthName(m_doc->dataFile()), error));
        return {};
    }
    sayOnStandardError(QStringLiteral("%1 を保存できなかったため、次のファイルに退避しました（次の起動で取り込めます）: %2")
                           .arg(monthName(m_doc->dataFile()), QDir::toNativeSeparators(rescue)));
    return rescue;
}

bool TCalForm::closeWithoutSave() {
    const QString rescue = rescueUnsavedMonth();
    if (m_unattended) return true;
    if (rescue.isEmpty()) {
        if (confirmQuitUnsaved()) return true;
    } else {
        const QString text =
            QStringLiteral("この月のかきなぐりデータを保存できませんでした。\r\n"
                           "前回の保存の後にかいたものは、次の退避ファイルに残しました。\r\n%1\r\n"
                           "次に起動したとき、この月に取り込むかどうかを尋ねます。\r\n\r\n"
                           "終了しますか？")
                .arg(QDir::toNativeSeparators(rescue));
        if (dialogs().confirm(this, text, DefaultAnswer::No)) return true;
        removeRescue(rescue);  // the month is still here: a later close rescues it again
    }
    m_endedUnsaved = false;
    return false;
}

void TCalForm::offerRescues() {
    if (m_closed || !m_doc) return;
    for (const Rescue& rescue : findRescues(DataFolder)) {
        const QString text =
            QStringLiteral("前回の終了のとき保存できなかった %1 の内容が、退避ファイルに残っています。\r\n%2\r\n"
                           "（%3 に退避）\r\n\r\n"
                           "この月に取り込みますか？\r\n"
                           "［いいえ］を押すと、退避ファイルはそのまま残り、次の起動でもう一度尋ねます。")
                .arg(monthName(rescue.monthFile), QDir::toNativeSeparators(rescue.file),
                     rescue.written.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
        if (!dialogs().confirm(this, text, DefaultAnswer::Yes)) continue;
        const bool shown = QFileInfo(rescue.monthFile).absoluteFilePath() == QFileInfo(m_doc->dataFile()).absoluteFilePath();
        // The month shown is saved first, so nothing drawn since the start is lost to the merge.
        if (shown && !saveMonth()) return;  // the save said why
        const RescueTaken taken = takeBackRescue(rescue);
        if (!taken.ok) {
            dialogs().message(this, MessageIcon::Error, QStringLiteral("退避ファイルを取り込めませんでした。\r\n") + taken.error);
            continue;
        }
        if (!shown) continue;
        // The month loaded again from its file, as a restore of a version does.
        showMonthChange(m_doc->reload());
    }
}

}  // namespace tv
