#include "features/competitions/presentation/exports/RankingSavedDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "platform/router/Modals.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

namespace vrex {

namespace {
constexpr int kSavedDialogWidth = 440;
constexpr int kSavedDialogIcon = 18;
}  // namespace

RankingSavedDialog::RankingSavedDialog(const QString& title, QString path, QWidget* parent)
    : VrexDialogFrame(DialogLayout::standard, parent), path_(std::move(path))
{
    setTitle(title);
    pathText_ = new QLabel(path_);
    pathText_->setObjectName(QStringLiteral("rankingSavedPath"));
    pathText_->setWordWrap(true);
    // The path may be selected and copied by hand as well.
    pathText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    addBody(pathText_);

    const auto l = l10nOf(this);
    copy_ = addAction(l->compCopyFilePath(), [this] { copyPath(); }, dialogTextButtonStyle());
    copy_->setIcon(glyphIcon(Glyph::contentCopy), kSavedDialogIcon);
    copy_->setObjectName(QStringLiteral("rankingSavedCopy"));
    ok_ = addAction(QStringLiteral("OK"), [this] { finish(); }, dialogFilledButtonStyle());
    ok_->setObjectName(QStringLiteral("rankingSavedOk"));
    setDefaultAction(ok_);
    setPreferredWidth(kSavedDialogWidth);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(ok_);
}

void RankingSavedDialog::copyPath()
{
    QGuiApplication::clipboard()->setText(path_);
    const QString copied = l10nOf(this)->compFilePathCopied();
    finish();
    router::showNote(vrexNote(copied));
}

QCoro::Task<> showRankingSavedDialog(QString title, QString path)
{
    router::ModalBuilder builder = [title = std::move(title), path = std::move(path)]() -> QWidget* {
        return new RankingSavedDialog(title, path);
    };
    co_await router::showDialog<bool>(std::move(builder));
}

}  // namespace vrex
