/*
 * Draws a round photo button with a camera badge and a busy state. The photo address and the name
 * are stored by their setters, and one shared refresh decides what the inner avatar shows, so a
 * photo or name that arrives while busy is kept and appears once busy ends. Picture, loader and
 * badge let the mouse through, so the surrounding widget takes the tap.
 */
#include "features/profile/presentation/edit/ProfileAvatarEditor.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/Icons.h"
#include "core/widgets/layout/AvatarView.h"

#include <QPainter>

namespace vrex {

namespace {

// The camera badge over the circle's lower right, ringed in the page's colour.
class ProfileAvatarCameraBadge final : public QWidget {
public:
    explicit ProfileAvatarCameraBadge(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(profileAvatarEditorMetrics::badgeSize, profileAvatarEditorMetrics::badgeSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        // Colours are read at paint time, so a theme change needs only a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = profileAvatarEditorMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF badge(rect());
        painter.setPen(Qt::NoPen);
        // The page colour fills the full 36-point circle first; the blue disc over it is 3 points
        // smaller on each side, 30 across, and the uncovered rim is the ring.
        painter.setBrush(colorsOf(this).background);
        painter.drawEllipse(badge);
        painter.setBrush(brand::blue);
        painter.drawEllipse(badge.adjusted(m::badgeRing, m::badgeRing, -m::badgeRing, -m::badgeRing));
        // Centres the glyph: (36 - 18) / 2 leaves 9 points on each side.
        const double inset = (m::badgeSize - m::badgeIconSize) / 2.0;
        paintGlyph(painter, badge.adjusted(inset, inset, -inset, -inset), Glyph::camera, brand::white);
    }
};

}  // namespace

QString profileEditorInitial(const QString& name)
{
    // Trimming comes first so that a leading space is not taken as the letter: "  anna" gives "A".
    // The blank check that follows also keeps at(0) within range.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("L");
    // A letter made of two UTF-16 units stays whole.
    const qsizetype length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length).toUpper();
}

ProfileAvatarEditor::ProfileAvatarEditor(std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), onTap_(std::move(onTap))
{
    namespace m = profileAvatarEditorMetrics;
    setObjectName(QStringLiteral("profileAvatarEditor"));
    setFixedSize(m::size, m::size);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setRingRadius(m::size / 2.0);
    avatar_ = new AvatarView(AvatarLook{.radius = m::size / 2.0,
                                        .tintOpacity = 0,
                                        .initialSize = m::initialSize,
                                        .initialWeight = m::initialWeight,
                                        .ringWidth = m::ringWidth,
                                        .initialUnderPhoto = true,
                                        .photoDecodeWidth = m::photoDecodeWidth},
                             QAccessible::Graphic, this);
    avatar_->setObjectName(QStringLiteral("profileAvatarEditorPhoto"));
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar_->setGeometry(rect());
    avatar_->setInitial(profileEditorInitial(QString()));
    loader_ = new ClimberLoader(m::loaderSize, std::nullopt, this);
    loader_->setAttribute(Qt::WA_TransparentForMouseEvents);
    loader_->move((m::size - m::loaderSize) / 2, (m::size - m::loaderSize) / 2);
    loader_->hide();
    // Created after the avatar and the loader, so it is stacked above both; its corner lands at
    // 112 - 36 = 76 on each axis.
    auto* badge = new ProfileAvatarCameraBadge(this);
    badge->move(m::size - m::badgeSize, m::size - m::badgeSize);
    // Passes the member, because the onTap parameter was already moved from in the initialiser
    // list.
    setOnTap(onTap_);
    watchL10n(this, [this](const l10n::AppLocalizations& l) { setAccessibleName(l.profileChangePhoto()); });
}

void ProfileAvatarEditor::setPhoto(const QString& url)
{
    photo_ = url;
    refresh();
}

void ProfileAvatarEditor::setName(const QString& name)
{
    name_ = name;
    refresh();
}

void ProfileAvatarEditor::refresh()
{
    // While busy the disc inside the ring holds only the loader: no photo, and a blank letter (an
    // empty one would show the person icon).
    avatar_->setPhoto(busy_ ? QString() : photo_);
    avatar_->setInitial(busy_ ? QStringLiteral(" ") : profileEditorInitial(name_));
}

void ProfileAvatarEditor::setBusy(bool busy)
{
    if (busy_ == busy) return;
    busy_ = busy;
    refresh();
    loader_->setVisible(busy);
    // An empty handler turns the tap off; onTap_ keeps the real one so that it can be put back
    // when busy ends.
    setOnTap(busy ? std::function<void()>() : onTap_);
    setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

}  // namespace vrex
