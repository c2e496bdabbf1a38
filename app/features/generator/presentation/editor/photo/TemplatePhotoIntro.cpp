/*
 * Builds the page shown before a template has a photo and turns clicks and file drops on it into
 * photo flows. The constructor creates the widgets with empty texts; the language callback fills
 * in the fixed ones, and refresh() decides from the editor state what is visible. Clicks and drops
 * both make a short-lived flow from the same state, widget and hooks, so they share one path from
 * there on. The widget keeps no photo status of its own: the flow's progress comes back through
 * the state's stateChanged signal. The state is held by reference and must outlive the widget.
 */
#include "features/generator/presentation/editor/photo/TemplatePhotoIntro.h"

#include "app/l10n/AppLocalizations.h"
#include "core/io/picker/PreparedImage.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The number of a how-to line: white on a brand-blue circle.
class TemplateHowNumber : public QWidget {
public:
    explicit TemplateHowNumber(QString number) : number_(std::move(number))
    {
        setFixedSize(templatePhotoIntroMetrics::bulletCircle, templatePhotoIntroMetrics::bulletCircle);
    }

protected:
    // The circle is filled without an outline, so it spans the whole fixed square. The pen has to
    // be set again before the number is drawn, because text is painted with the pen and NoPen
    // would leave it invisible.
    void paintEvent(QPaintEvent*) override
    {
        namespace m = templatePhotoIntroMetrics;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(brand::blue);
        p.drawEllipse(QRectF(rect()));
        p.setPen(brand::white);
        p.setFont(TextStyle{.size = m::bulletNumberSize, .weight = m::bulletNumberWeight}.font());
        p.drawText(rect(), Qt::AlignCenter, number_);
    }

private:
    QString number_;
};

// The style is given as a function of the theme, so the body text's other properties follow the
// theme while size and colour stay fixed. The text starts empty and is filled by refresh().
StyledText* templateErrorLine()
{
    return new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.size = templatePhotoIntroMetrics::errorSize;
        style.color = brand::errorRed;
        return style;
    });
}

}  // namespace

TemplatePhotoIntro::TemplatePhotoIntro(TemplateEditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    namespace m = templatePhotoIntroMetrics;
    setObjectName(QStringLiteral("templatePhotoIntro"));
    // Qt delivers no drag or drop events to a widget that does not accept drops. Whether a given
    // drop is welcome is decided later, in the event handlers.
    setAcceptDrops(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PlainScrollArea({.horizontal = Qt::ScrollBarAsNeeded});
    outer->addWidget(scroll);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setSpacing(0);
    scroll->setWidget(page);

    auto* content = new QWidget;
    auto* card = new QVBoxLayout(content);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(m::headGap);
    head->addWidget(new IconView(glyphIcon(Glyph::addAPhoto), m::headIcon, [](const AppTheme&) { return brand::blue; }), 0,
                    Qt::AlignVCenter);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = templatePhotoIntroMetrics::titleSize, .weight = templatePhotoIntroMetrics::titleWeight,
                         .color = t.colors.textPrimary};
    });
    title_->setObjectName(QStringLiteral("templateHowTitle"));
    head->addWidget(title_, 1, Qt::AlignVCenter);
    card->addLayout(head);
    card->addSpacing(m::titleGap);
    // The language callback below reads bullets_[0] to bullets_[2], so this loop must create at
    // least three texts. The count from zero becomes a number from one: i = 0 draws "1" and names
    // its text templateHow1.
    for (int i = 0; i < 3; ++i) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, m::bulletBelow);
        line->setSpacing(m::bulletGap);
        line->addWidget(new TemplateHowNumber(QString::number(i + 1)), 0, Qt::AlignTop);
        auto* text = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = templatePhotoIntroMetrics::bulletTextSize,
                             .lineHeight = templatePhotoIntroMetrics::bulletLineHeight,
                             .color = t.colors.textPrimary};
        });
        text->setObjectName(QStringLiteral("templateHow%1").arg(i + 1));
        line->addWidget(text, 1);
        bullets_.push_back(text);
        card->addLayout(line);
    }
    exif_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = templatePhotoIntroMetrics::exifSize, .lineHeight = templatePhotoIntroMetrics::exifLineHeight,
                         .color = t.colors.textSecondary};
    });
    exif_->setObjectName(QStringLiteral("templateHowExif"));
    card->addWidget(exif_);
    // The card's colour is mixed from the current theme: 0.08 of the way from the surface colour
    // to the brand blue, so the tint stays faint on a light and on a dark surface.
    column->addWidget(new VrexCard(content, {.padding = QMargins(m::padding, m::padding, m::padding, m::padding),
                                             .colorOf = [](const AppTheme& t) { return lerpColor(t.colors.surface, brand::blue, templatePhotoIntroMetrics::tint); },
                                             .shadow = false}));

    column->addSpacing(m::sectionGap);
    error_ = templateErrorLine();
    error_->setObjectName(QStringLiteral("templatePhotoError"));
    column->addWidget(error_);

    // Spinner and text sit in a widget of their own so that refresh() can show or hide them with
    // one call. The equal stretches on both sides keep them centred.
    busyRow_ = new QWidget;
    auto* busy = new QHBoxLayout(busyRow_);
    busy->setContentsMargins(0, 0, 0, 0);
    busy->setSpacing(m::headGap);
    busy->addStretch(1);
    busy->addWidget(new ClimberLoader(m::spinner), 0, Qt::AlignVCenter);
    preparing_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium; });
    preparing_->setObjectName(QStringLiteral("templatePreparing"));
    busy->addWidget(preparing_, 0, Qt::AlignVCenter);
    busy->addStretch(1);
    column->addWidget(busyRow_);

    const auto outlined = [](const AppTheme& t) { return t.outlinedButton; };
    // The flow is made at the click, not here, so hooks set after construction still take effect.
    // The handler does not wait for the flow; that a photo is being prepared shows only through
    // the state's photoBusy().
    pick_ = new ActionButton(QString(), [this] { runUnawaited(flow().pickPhoto()); }, outlined);
    pick_->setObjectName(QStringLiteral("templatePickPhotoButton"));
    pick_->setIcon(glyphIcon(Glyph::photoLibrary), m::buttonIcon);
    pick_->setFullWidth(true);
    column->addWidget(pick_);
    column->addSpacing(m::buttonGap);
    route_ = new ActionButton(QString(), [this] { runUnawaited(flow().pickFromRoute()); }, outlined);
    route_->setObjectName(QStringLiteral("templatePickRouteButton"));
    route_->setIcon(glyphIcon(Glyph::terrain), m::buttonIcon);
    route_->setFullWidth(true);
    column->addWidget(route_);
    column->addStretch(1);

    // The side margin grows on a wide view to hold the content to maxWidth, but never falls below
    // 16. A computed padding of 100.7 is cut to 100, while one of 5 becomes 16.
    Adaptive::watchViewWidth(this, [this, column](double) {
        const int side = std::max(templatePhotoIntroMetrics::margin, int(contentSidePadding(this, templatePhotoIntroMetrics::maxWidth)));
        column->setContentsMargins(side, templatePhotoIntroMetrics::margin, side, templatePhotoIntroMetrics::margin);
    });
    // The widgets used here must exist before this registration. The error line is left out
    // because its text comes from the state, not from the catalogue.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.tedHowToTitle());
        bullets_[0]->setText(l.tedHow1());
        bullets_[1]->setText(l.tedHow2());
        bullets_[2]->setText(l.tedHow3());
        exif_->setText(l.tedHowExif());
        preparing_->setText(l.tedPreparing());
        pick_->setLabel(l.tedPickPhoto());
        route_->setLabel(l.tedPickFromRoute());
    });
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplatePhotoIntro::refresh);
    // The signal reports later changes only, so the state at construction has to be read once by
    // hand.
    refresh();
}

// Error and busy state are read independently, so an error still held by the state stays visible
// beside the spinner. The buttons need both an idle state and the right to edit.
void TemplatePhotoIntro::refresh()
{
    const bool busy = state_.photoBusy();
    error_->setText(state_.photoError().value_or(QString()));
    error_->setVisible(state_.photoError().has_value());
    busyRow_->setVisible(busy);
    pick_->setVisible(!busy && state_.canEdit());
    route_->setVisible(!busy && state_.canEdit());
}

// This is the condition under which the two buttons are visible, so a drop cannot start a flow at
// a moment when a click could not.
bool TemplatePhotoIntro::takesDrops() const { return state_.canEdit() && !state_.photoBusy(); }

// Links that are not local files are dropped first, since the flow reads from a path: a drop of
// one web link and one local image leaves the image alone. Missing data or data without URLs gives
// an empty list, which both event handlers treat as a refusal.
QStringList TemplatePhotoIntro::droppedImageFiles(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls()) return {};
    QStringList files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) files.append(url.toLocalFile());
    }
    return untouchedImageFiles(files);
}

void TemplatePhotoIntro::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the later drop only to a widget that accepted the drag here, so this check looks at
    // the files already and not just at the state.
    if (takesDrops() && !droppedImageFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    event->ignore();
}

void TemplatePhotoIntro::dropEvent(QDropEvent* event)
{
    // The state is asked again because it can change while the drag hovers: a photo may have
    // become busy since the drag entered.
    const QStringList files = takesDrops() ? droppedImageFiles(event->mimeData()) : QStringList();
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // One photo a template: the first image of the drop.
    runUnawaited(flow().useFile(files.first()));
}

}  // namespace vrex
