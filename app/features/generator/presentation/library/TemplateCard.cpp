/*
 * Shows one template as a card and runs its tap, keyboard and delete actions. A model enters
 * through setModel, which passes the photo to the thumb, sets buttons, cursor and focus, and lets
 * applyTexts fill the labels; a language change runs applyTexts again on the stored model. Clicks
 * on the surface and activation keys meet in tap, which picks one of the caller's callbacks. The
 * delete button starts a coroutine that can outlive the card, so what it needs after its last wait
 * is put into locals first.
 */
#include "features/generator/presentation/library/TemplateCard.h"

#include "core/theme/LookColours.h"
#include "features/generator/presentation/PhotoFit.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/dialogs/ConfirmSteps.h"
#include "features/generator/data/WallTemplateProviders.h"
#include "features/generator/presentation/ClickCatcher.h"
#include "features/generator/presentation/GeneratorTexts.h"
#include "features/generator/presentation/WallPhotoView.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

// The square's outline: the left corners rounded like the card's, the right ones square.
QPainterPath templateThumbOutline(const QRectF& box)
{
    const double r = templateCardMetrics::thumbRadius;
    QPainterPath path;
    // With a 112 square and radius 20 the path goes from (112, 0) to (20, 0), round to (0, 20),
    // down to (0, 92), round to (20, 112) and along to (112, 112). Qt counts arc angles
    // counter-clockwise from three o'clock, so the two sweeps follow that direction.
    path.moveTo(box.right(), box.top());
    path.lineTo(box.left() + r, box.top());
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 90, 90);
    path.lineTo(box.left(), box.bottom() - r);
    path.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 180, 90);
    path.lineTo(box.right(), box.bottom());
    path.closeSubpath();
    return path;
}

// The card's row: it takes the primary button's press, so its release comes back to it and the
// click catcher watching it sees both.
class TemplateCardSurface : public QWidget {
public:
    using QWidget::QWidget;
    // Set by TemplateCard::setModel. While it is false, presses go to QWidget, which ignores them,
    // so they travel on to the parent.
    bool tappable = false;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (tappable && event->button() == Qt::LeftButton) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (tappable && event->button() == Qt::LeftButton) {
            event->accept();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }
};

}  // namespace

// The result may stick out of the square; the thumb cuts off the rest. A 3000 x 4000 photo with
// side 112 starts at 84 x 112, grows by 112 / 84 to 112 x 149.33 and comes back as x 0, y -18, 112
// x 149. A 4000 x 3000 photo needs no growth and gets x -18, y 0, 149 x 112.
QRect templateThumbPhotoRect(int photoW, int photoH, int side)
{
    const double aspect = photoAspectOf(photoW, photoH);
    double width = side * aspect;
    double height = side;
    // Cover: grow until the narrower side fills the square.
    const double grow = std::max(side / width, side / height);
    width *= grow;
    height *= grow;
    const int w = int(std::lround(width));
    const int h = int(std::lround(height));
    return QRect((side - w) / 2, (side - h) / 2, w, h);
}

// ---- TemplateStat ----

TemplateStat::TemplateStat(QIcon icon, QString text, QWidget* parent) : QWidget(parent)
{
    namespace m = templateCardMetrics;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::statIconGap);
    row->addWidget(new IconView(std::move(icon), m::statIconSize, [](const AppTheme& t) { return t.colors.accent; }), 0,
                   Qt::AlignVCenter);
    text_ = new StyledText(std::move(text), [](const AppTheme& t) {
        return TextStyle{.size = templateCardMetrics::statTextSize, .weight = 600, .color = t.colors.textPrimary};
    });
    text_->setMaxLines(1);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    row->addStretch(1);
}

void TemplateStat::setText(const QString& text)
{
    text_->setText(text);
}

// ---- TemplateThumb ----

// Drawn over the photo: the gradient from the bottom and the thin white border.
class TemplateThumb::Veil : public QWidget {
public:
    explicit Veil(QWidget* parent) : QWidget(parent)
    {
        // The veil lies on top of the photo, so it has to let mouse events through or it would
        // take the clicks on the thumb.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect());
        const QPainterPath outline = templateThumbOutline(box);
        // The gradient runs upwards, with position 0 at the bottom edge. On a 112 high thumb the
        // bottom shade ends at 0.55, about 62 px up, and the top shade begins at 0.78, about 87 px
        // up. The two transparent stops keep the strip between them unshaded.
        QLinearGradient shade(box.bottomLeft(), box.topLeft());
        shade.setColorAt(0.0, withOpacity(templateCardShadeColours.bottom, 0.62));
        shade.setColorAt(0.32, withOpacity(templateCardShadeColours.middle, 0.18));
        shade.setColorAt(0.55, Qt::transparent);
        shade.setColorAt(0.78, Qt::transparent);
        shade.setColorAt(1.0, withOpacity(templateCardShadeColours.top, 0.22));
        p.fillPath(outline, shade);
        p.setPen(QPen(withOpacity(brand::white, templateCardMetrics::borderOpacity), 1));
        p.setBrush(Qt::NoBrush);
        // Moved in by half the pen's width, so the 1 px line falls inside the widget instead of
        // being half cut off.
        p.drawPath(templateThumbOutline(box.adjusted(0.5, 0.5, -0.5, -0.5)));
    }
};

TemplateThumb::TemplateThumb(QWidget* parent) : QWidget(parent)
{
    namespace m = templateCardMetrics;
    // The size comes first because the mask below is built from rect() and set only here; a thumb
    // that could change size would need a new mask each time.
    setFixedSize(m::thumbSize, m::thumbSize);
    setAttribute(Qt::WA_TranslucentBackground);
    placeholder_ = new IconView(glyphIcon(Glyph::addAPhoto), m::placeholderIconSize,
                                [](const AppTheme& t) { return t.colors.accent; }, this);
    placeholder_->setObjectName(QStringLiteral("templateThumbPlaceholder"));
    placeholder_->move((m::thumbSize - m::placeholderIconSize) / 2, (m::thumbSize - m::placeholderIconSize) / 2);
    // The photo is clipped to the rounded square.
    setMask(QRegion(templateThumbOutline(QRectF(rect())).toFillPolygon().toPolygon()));
}

void TemplateThumb::setPhoto(const QString& url, int photoW, int photoH)
{
    // True when the url is unchanged and the view matches it: a view for a url, none for an empty
    // one. Then only the geometry is worked out again. A url whose view has not been made yet
    // counts as changed and gets another try.
    const bool sameUrl = url == url_ && (photo_ != nullptr) == !url.isEmpty();
    url_ = url;
    photoW_ = photoW;
    photoH_ = photoH;
    if (!sameUrl) {
        // The pointers are cleared with the widgets, since the other methods read null as "no
        // view". The veil goes too, because makePhoto creates a new one with each view.
        delete photo_;
        photo_ = nullptr;
        delete veil_;
        veil_ = nullptr;
        if (!url_.isEmpty() && window()->isVisible()) makePhoto();
    }
    placeholder_->setVisible(url_.isEmpty());
    placePhoto();
    update();
}

// Picks up a url that setPhoto stored while the window was hidden. Show events come again whenever
// the card reappears, so the test on photo_ keeps a view that already exists.
void TemplateThumb::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The photo view is made once the card is under the session's providers.
    if (!url_.isEmpty() && !photo_) {
        makePhoto();
        placePhoto();
    }
}

// Leaves photo_ null when there is no builder or it returns nothing; the thumb then keeps painting
// its tint, and the next setPhoto or show event tries again.
void TemplateThumb::makePhoto()
{
    const WallPhotoBuilder build = providers::read(this, wallPhotoProvider);
    photo_ = build ? build(url_) : nullptr;
    if (!photo_) return;
    // setParent gives the view to the thumb but leaves it hidden, so show has to be called
    // explicitly, as for the veil below.
    photo_->setParent(this);
    photo_->setObjectName(QStringLiteral("templateThumbPhoto"));
    photo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    photo_->show();
    veil_ = new Veil(this);
    veil_->setGeometry(rect());
    veil_->show();
    veil_->raise();
}

void TemplateThumb::placePhoto()
{
    if (photo_) photo_->setGeometry(templateThumbPhotoRect(photoW_, photoH_, templateCardMetrics::thumbSize));
    if (veil_) veil_->raise();
}

void TemplateThumb::paintEvent(QPaintEvent*)
{
    // The photo's rectangle covers the whole square, so the tint is needed only while there is no
    // view.
    if (photo_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = themeOf(this)->colors.accent;
    p.fillPath(templateThumbOutline(QRectF(rect())), withOpacity(accent, templateCardMetrics::placeholderTint));
}

// ---- TemplateCard ----

TemplateCard::TemplateCard(TemplateCardModel model, Actions actions, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), actions_(std::move(actions))
{
    namespace m = templateCardMetrics;
    setObjectName(QStringLiteral("templateCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* surface = new TemplateCardSurface;
    surface_ = surface;
    surface_->setObjectName(QStringLiteral("templateCardSurface"));
    surface_->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(surface_);
    row->setContentsMargins(0, 0, m::endSpace, 0);
    row->setSpacing(0);

    thumb_ = new TemplateThumb;
    row->addWidget(thumb_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(m::textGap, m::textPadding, 0, m::textPadding);
    column->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.titleMedium;
        style.weight = 700;
        return style;
    });
    title_->setObjectName(QStringLiteral("templateCardTitle"));
    title_->setMaxLines(1);
    column->addWidget(title_);
    byline_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = templateCardMetrics::bylineSize, .color = t.colors.textSecondary};
    });
    byline_->setObjectName(QStringLiteral("templateCardByline"));
    byline_->setMaxLines(1);
    column->addWidget(byline_);
    column->addSpacing(m::statsGap);
    holds_ = new TemplateStat(glyphIcon(Glyph::circle), QString());
    holds_->setObjectName(QStringLiteral("templateCardHolds"));
    routes_ = new TemplateStat(glyphIcon(Glyph::route), QString());
    routes_->setObjectName(QStringLiteral("templateCardRoutes"));
    column->addWidget(new WrapRow({holds_, routes_}, m::statsSpacing, m::statsRunSpacing));
    notReady_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = templateCardMetrics::notReadySize, .weight = 700, .color = brand::warningAmber};
    });
    notReady_->setObjectName(QStringLiteral("templateCardNotReady"));
    // The label gets a box of its own so that the gap above it goes away with it: setModel hides
    // the box through notReady_->parentWidget().
    auto* notReadyBox = new QWidget;
    auto* notReadyLayout = new QVBoxLayout(notReadyBox);
    notReadyLayout->setContentsMargins(0, m::notReadyGap, 0, 0);
    notReadyLayout->addWidget(notReady_);
    column->addWidget(notReadyBox);
    column->addStretch(1);
    row->addLayout(column, 1);

    buttons_ = new QWidget;
    auto* buttonColumn = new QVBoxLayout(buttons_);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->setSpacing(0);
    buttonColumn->addStretch(1);
    // actions_ is read at click time and tested first, since calling an empty std::function
    // throws.
    edit_ = new HitArea(new IconView(glyphIcon(Glyph::edit), m::buttonIconSize, [](const AppTheme& t) { return t.colors.textSecondary; }),
                        [this] { if (actions_.edit) actions_.edit(); }, QString(), m::buttonSize);
    edit_->setObjectName(QStringLiteral("templateCardEdit"));
    buttonColumn->addWidget(edit_);
    delete_ = new HitArea(new IconView(glyphIcon(Glyph::deleteOutline), m::buttonIconSize,
                                       [](const AppTheme& t) { return t.colors.textSecondary; }),
                          [this] { runUnawaitedCardRemove(); }, QString(), m::buttonSize);
    delete_->setObjectName(QStringLiteral("templateCardDelete"));
    buttonColumn->addWidget(delete_);
    buttonColumn->addStretch(1);
    row->addWidget(buttons_, 0, Qt::AlignVCenter);

    card_ = new VrexCard(surface_, {.margin = QMargins(0, 0, 0, m::cardGap)});
    card_->setObjectName(QStringLiteral("templateCardFrame"));
    outer->addWidget(card_);

    catcher_ = new ClickCatcher(surface_);
    catcher_->setOnTap([this] { tap(); });

    // Comes after the labels are made, because applyTexts writes to them without null checks.
    watchL10n(this, [this](const l10n::AppLocalizations&) { applyTexts(); });
    // The argument is a copy of model_, so setModel can move it back into model_. The first fill
    // thus takes the same path as later updates.
    setModel(model_);
}

TemplateCard::~TemplateCard() = default;

void TemplateCard::setModel(TemplateCardModel model)
{
    model_ = std::move(model);
    const WallTemplate& t = model_.wallTemplate;
    thumb_->setPhoto(t.photoUrl(), t.photoW(), t.photoH());
    buttons_->setVisible(model_.mayEdit);
    const bool tappable = model_.tap != TemplateCardTap::none;
    // The cast holds because the constructor creates surface_ as a TemplateCardSurface.
    static_cast<TemplateCardSurface*>(surface_)->tappable = tappable;
    surface_->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A card with nothing to run leaves the Tab order, so the keyboard does not stop on it.
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    notReady_->parentWidget()->setVisible(!t.isReady());
    applyTexts();
}

void TemplateCard::applyTexts()
{
    const auto l = l10nOf(this);
    const WallTemplate& t = model_.wallTemplate;
    const QString title = GeneratorTexts(*l).templateTitle(t);
    title_->setText(title);
    byline_->setText(templateCardByline(t, localeOf(this)));
    // Hidden when empty, or the blank line would still take up height.
    byline_->setVisible(!byline_->text().isEmpty());
    holds_->setText(l->holdsCount(t.holds().size()));
    routes_->setText(l->routesCount(t.routeCount()));
    notReady_->setText(l->genNotReady());
    edit_->setToolTip(l->genEditTemplate());
    edit_->setLabel(l->genEditTemplate());
    delete_->setToolTip(l->genDeleteTemplate());
    delete_->setLabel(l->genDeleteTemplate());
    setAccessibleName(title);
}

void TemplateCard::tap()
{
    switch (model_.tap) {
    case TemplateCardTap::open:
        if (actions_.open) actions_.open();
        break;
    case TemplateCardTap::edit:
        if (actions_.edit) actions_.edit();
        break;
    case TemplateCardTap::none:
        break;
    }
}

void TemplateCard::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool activation = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // Auto-repeat is left out so that holding the key runs the action once. Keys not used here go
    // to QWidget, which ignores them and lets the parent have them.
    if (activation && !event->isAutoRepeat() && model_.tap != TemplateCardTap::none) {
        event->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The check is here and not in remove(), so a direct call to remove() is not held back by it.
// remove() sets the flag before its first wait, so a second click already finds it set.
void TemplateCard::runUnawaitedCardRemove()
{
    // One deletion at a time per card: a second click while the questions are open does nothing.
    if (removing_) return;
    runUnawaited(remove());
}

QCoro::Task<> TemplateCard::remove()
{
    removing_ = true;
    // A copy, because setModel may replace model_ while the questions are open; the deletion has
    // to hit the template they were about.
    const WallTemplate wallTemplate = model_.wallTemplate;
    const auto l = l10nOf(this);
    const QString title = GeneratorTexts(*l).templateTitle(wallTemplate);
    std::vector<ConfirmStep> steps = {
        {l->genDeleteBody(title), l->genDeleteTitle(), l->delete_button()},
        {l->genDeleteBody2(), l->genDeleteTitle2(), l->genDeleteYes2()},
    };
    // Ends here when the card went away while a question was open.
    const bool confirmed = co_await whileAlive(this, confirmSteps(this, std::move(steps)));
    // Cleared here, while the card is known to be alive. After a refusal the button works again,
    // and after the next wait this member may no longer exist.
    removing_ = false;
    if (!confirmed) co_return;

    // The notes go to the window's messenger taken now: the card may be gone when the answer comes.
    std::weak_ptr<router::NoteMessenger> notes;
    // Without a router above the card notes stays empty, and the deletion runs without a note. The
    // weak pointer does not keep the messenger alive, hence the lock below.
    if (router::Router* router = router::Router::maybeOf(this)) notes = router->notesPtr();
    // The texts and the repository are fetched before the wait for the same reason, and the shared
    // pointer keeps the repository alive during the removal. Code after the co_await must not use
    // this.
    const QString deleted = l->genDeleted();
    const QString failed = l->genDeleteFailed();
    const std::shared_ptr<WallTemplateRepository> repository = providers::read(this, wallTemplateRepositoryProvider);
    const TaskFailure failure = co_await failureOf(repository->remove(wallTemplate));
    if (const std::shared_ptr<router::NoteMessenger> messenger = notes.lock()) {
        messenger->show(failure ? vrexNote(failed, {.error = true}) : vrexNote(deleted));
    }
}

}  // namespace vrex
