/*
 * Wraps one of two icons in a HitArea that carries the press handler, the accessible name and the
 * focus target. The style is chosen once, at construction, and decides both the icon and whether a
 * tooltip is shown. Asking for confirmation is left to the handler.
 */
#include "features/routes/presentation/detail/comments/CommentDeleteButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

// The administrator's look: a white cross on a red disc.
class CommentAdminCross final : public QWidget {
public:
    explicit CommentAdminCross(QWidget* parent = nullptr) : QWidget(parent)
    {
        // Mouse events pass through the disc to the HitArea around it, which handles the press.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(commentDeleteButtonMetrics::adminDisc, commentDeleteButtonMetrics::adminDisc);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = commentDeleteButtonMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m::adminFill);
        painter.drawEllipse(QRectF(rect()));
        // Centres the cross: (22 - 14) / 2 leaves 4 pixels on each side of the disc.
        const double inset = (m::adminDisc - m::adminIconSize) / 2.0;
        paintGlyph(painter, QRectF(inset, inset, m::adminIconSize, m::adminIconSize), Glyph::close, brand::white);
    }
};

}  // namespace

CommentDeleteButton::CommentDeleteButton(bool adminStyle, std::function<void()> onPress, QWidget* parent)
    : QWidget(parent), adminStyle_(adminStyle)
{
    namespace m = commentDeleteButtonMetrics;
    setObjectName(QStringLiteral("commentDelete"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The two branches create unrelated widget types, so one is cast to QWidget to give the
    // expression a common type.
    QWidget* icon = adminStyle_ ? static_cast<QWidget*>(new CommentAdminCross)
                                : new IconView(glyphIcon(Glyph::close), m::iconSize,
                                               [](const AppTheme& t) { return t.colors.textMuted; });
    // The 32 pixel target is larger than either icon. The tooltip starts empty and is filled in by
    // the language callback below.
    hit_ = new HitArea(icon, std::move(onPress), QString(), m::size, std::nullopt, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(hit_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        // The red disc gets no tooltip, but both styles get the accessible name, since neither
        // icon carries any text.
        if (!adminStyle_) hit_->setToolTip(l.delete_comment_button());
        hit_->setAccessibleName(l.delete_comment_button());
    });
}

}  // namespace vrex
