/*
 * Builds the dialog shown after an export is saved, and the coroutine that opens it. The
 * constructor lays out the path and two actions, and the theme and language watchers then supply
 * colours and the copy label. Both actions end in finish(), which lets the waiting
 * showRankingSavedDialog continue.
 */
#include "features/competitions/presentation/exports/RankingSavedDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SelectableText.h"
#include "core/widgets/VrexNote.h"
#include "platform/router/Modals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPalette>

namespace vrex {

namespace {
constexpr int kSavedDialogWidth = 440;
constexpr int kSavedDialogIcon = 18;
}  // namespace

RankingSavedDialog::RankingSavedDialog(const QString& title, QString path, QWidget* parent)
    : VrexDialogFrame(DialogLayout::standard, parent), path_(std::move(path))
{
    setTitle(title);
    // Whole, wrapped anywhere (a path has no blanks), and selectable to be copied by hand as well.
    pathText_ = new SelectableText(path_);
    pathText_->setObjectName(QStringLiteral("rankingSavedPath"));
    addBody(pathText_);
    // In the dialog's content style, like its other body texts.
    watchTheme(pathText_, [label = pathText_](const AppTheme& t) {
        label->setFont(t.dialog.content.font());
        QPalette palette = label->palette();
        // Both text roles get the same colour, and the clear base lets the dialog's own surface
        // show behind the path.
        palette.setColor(QPalette::WindowText, t.dialog.content.color);
        palette.setColor(QPalette::Text, t.dialog.content.color);
        palette.setColor(QPalette::Base, Qt::transparent);
        label->setPalette(palette);
    });

    // Added without a label, which the language watcher below fills in.
    copy_ = addAction(QString(), [this] { copyPath(); }, dialogTextButtonStyle());
    copy_->setIcon(glyphIcon(Glyph::contentCopy), kSavedDialogIcon);
    copy_->setObjectName(QStringLiteral("rankingSavedCopy"));
    ok_ = addAction(QStringLiteral("OK"), [this] { finish(); }, dialogFilledButtonStyle());
    ok_->setObjectName(QStringLiteral("rankingSavedOk"));
    setDefaultAction(ok_);
    setPreferredWidth(kSavedDialogWidth);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the dialog itself passes on to OK.
    setFocusProxy(ok_);
    // The language is known once the dialog is in the window.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        copy_->setLabel(l.compCopyFilePath());
        copy_->setAccessibleName(l.compCopyFilePath());
    });
}

void RankingSavedDialog::copyPath()
{
    QGuiApplication::clipboard()->setText(path_);
    // The text is looked up while the dialog is still open, because the lookup goes through this
    // widget. The note is shown only after finish().
    const QString copied = l10nOf(this)->compFilePathCopied();
    finish();
    router::showNote(vrexNote(copied));
}

QCoro::Task<> showRankingSavedDialog(QString title, QString path)
{
    // The builder owns both strings, so they stay valid until the dialog is built, and it passes
    // them on without emptying them.
    router::ModalBuilder builder = [title = std::move(title), path = std::move(path)]() -> QWidget* {
        return new RankingSavedDialog(title, path);
    };
    // The result is dropped, because every way of closing means the same to the caller.
    co_await router::showDialog<bool>(std::move(builder));
}

}  // namespace vrex
