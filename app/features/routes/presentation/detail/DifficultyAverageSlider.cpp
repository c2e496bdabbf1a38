/*
 * Draws the average of the difficulty votes as a read-only bar and lays the title, the labels and
 * the grades around it. DifficultyBar holds the only copy of the tally and derives the thumb's
 * place and colour from it at each paint. DifficultyAverageSlider forwards the tally to the bar
 * and keeps the two grades itself. Changes of language, grade scale or grade all end in
 * refreshTexts(), which sets every label anew, while a new tally only repaints the bar.
 */
#include "features/routes/presentation/detail/DifficultyAverageSlider.h"

#include "app/l10n/AppLocalizations.h"
#include "core/constants/GradeScales.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/InfoDot.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The author's grade when one is given and not blank.
std::optional<QString> sliderAuthorGrade(const std::optional<QString>& authorGrade)
{
    // A grade of blanks alone counts as none; any other is returned as given, with its outer
    // blanks kept.
    if (!authorGrade || authorGrade->trimmed().isEmpty()) return std::nullopt;
    return authorGrade;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DifficultyBar

DifficultyBar::DifficultyBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("difficultyBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A reading, not a control: it takes neither the focus nor the pointer.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The ring round the thumb takes the theme's surface colour while painting, so a new theme
    // needs a repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void DifficultyBar::setTally(const DifficultyTally& tally)
{
    if (tally_ == tally) return;
    tally_ = tally;
    update();
}

QColor DifficultyBar::thumbColour() const
{
    return tally_.isPale() ? difficultySliderMetrics::paleThumb : difficultySliderMetrics::thumb;
}

QRectF DifficultyBar::trackRect() const
{
    namespace m = difficultySliderMetrics;
    // The thumb stays whole at either end.
    const double inset = m::thumbRadius + m::thumbRing;
    // The inset is 10 + 2.5 = 12.5 on each side. A bar 200 wide and 28 high has a track from 12.5
    // to 187.5 with its top at 10; a bar narrower than 25 gets a track of no width instead of a
    // negative one.
    return QRectF(inset, (height() - m::trackHeight) / 2, std::max(0.0, width() - 2 * inset), m::trackHeight);
}

QPointF DifficultyBar::thumbCentre() const
{
    const QRectF track = trackRect();
    // Maps -1..1 to 0..1 along the track and relies on barPosition() for staying in that range. At
    // 0.5 the share is 0.75, which on a track 175 wide starting at 12.5 puts the centre at 143.75.
    const double share = (tally_.barPosition() + 1) / 2;
    return {track.left() + share * track.width(), track.center().y()};
}

QSize DifficultyBar::sizeHint() const
{
    // The width is only a preference, since the size policy lets the bar grow sideways; the height
    // is fixed.
    return {200, difficultySliderMetrics::barHeight};
}

QSize DifficultyBar::minimumSizeHint() const
{
    namespace m = difficultySliderMetrics;
    // Four times 12.5 makes 50: the ringed thumb takes 25, which leaves a track 25 long for it to
    // move on.
    return {static_cast<int>(4 * (m::thumbRadius + m::thumbRing)), m::barHeight};
}

void DifficultyBar::paintEvent(QPaintEvent*)
{
    namespace m = difficultySliderMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    // The gradient runs between the track's ends, not the widget's, so both end colours are
    // reached exactly where the thumb stops.
    QLinearGradient gradient(track.topLeft(), track.topRight());
    gradient.setColorAt(0, m::trackStart);
    gradient.setColorAt(1, m::trackEnd);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(track, m::trackHeight / 2, m::trackHeight / 2);

    const QPointF centre = thumbCentre();
    // The larger disc goes first and the thumb over it, which leaves a ring 2.5 wide that parts
    // the thumb from the track. The other order would hide the thumb.
    painter.setBrush(colorsOf(this).surface);
    painter.drawEllipse(centre, m::thumbRadius + m::thumbRing, m::thumbRadius + m::thumbRing);
    painter.setBrush(thumbColour());
    painter.drawEllipse(centre, m::thumbRadius, m::thumbRadius);
}

// ---------------------------------------------------------------------------------------------
// DifficultyAverageSlider

DifficultyAverageSlider::DifficultyAverageSlider(QString grade, std::optional<QString> authorGrade, QWidget* parent)
    : QWidget(parent), gradeValue_(std::move(grade)), authorGrade_(sliderAuthorGrade(authorGrade))
{
    namespace m = difficultySliderMetrics;
    setObjectName(QStringLiteral("difficultyAverageSlider"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(m::titleGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = difficultySliderMetrics::titleSize,
                         .weight = difficultySliderMetrics::titleWeight,
                         .color = t.colors.textPrimary};
    }, this);
    title_->setObjectName(QStringLiteral("difficultyTitle"));
    title_->setMaxLines(1);
    titleRow->addWidget(title_, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the title and the dot stay together on the left.
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addSpacing(m::barGap);

    bar_ = new DifficultyBar(this);
    column->addWidget(bar_);
    column->addSpacing(m::labelsGap);

    auto* labels = new QGridLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setHorizontalSpacing(m::labelsSpacing);
    const auto sideStyle = [](const AppTheme& t) {
        return TextStyle{.size = difficultySliderMetrics::labelSize, .color = t.colors.textSecondary};
    };
    easier_ = new StyledText(QString(), sideStyle, this);
    easier_->setObjectName(QStringLiteral("difficultyEasier"));
    grade_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = difficultySliderMetrics::gradeSize,
                         .weight = difficultySliderMetrics::gradeWeight,
                         .color = t.colors.textPrimary};
    }, this);
    grade_->setObjectName(QStringLiteral("difficultyGrade"));
    grade_->setAlignment(Qt::AlignHCenter);
    harder_ = new StyledText(QString(), sideStyle, this);
    harder_->setObjectName(QStringLiteral("difficultyHarder"));
    harder_->setAlignment(Qt::AlignRight);
    for (StyledText* text : {easier_, grade_, harder_}) text->setMaxLines(1);
    labels->addWidget(easier_, 0, 0, Qt::AlignVCenter);
    labels->addWidget(grade_, 0, 1, Qt::AlignVCenter);
    labels->addWidget(harder_, 0, 2, Qt::AlignVCenter);
    // Equal stretch shares the width evenly, which keeps the grade under the middle of the bar.
    // The cells are aligned only vertically, so each text fills its column and its own alignment
    // places it left, centred or right.
    for (int i = 0; i < 3; ++i) labels->setColumnStretch(i, 1);
    column->addLayout(labels);

    // The author's line and the gap above it come and go together.
    authorRow_ = new QWidget(this);
    authorRow_->setAttribute(Qt::WA_TranslucentBackground);
    auto* authorBox = new QVBoxLayout(authorRow_);
    authorBox->setContentsMargins(0, m::authorGap, 0, 0);
    author_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = difficultySliderMetrics::authorSize, .color = t.colors.textMuted};
    }, authorRow_);
    author_->setObjectName(QStringLiteral("difficultyAuthorGrade"));
    authorBox->addWidget(author_);
    column->addWidget(authorRow_);

    // Makes the first dot as well as its successors; on the first run info_ is null and the delete
    // does nothing. Deleting the old dot also takes it out of the row, so index 1 is again the
    // place between the title and the stretch.
    watchL10n(this, [this, titleRow](const l10n::AppLocalizations& l) {
        // The dot's texts are fixed when it is made: a new language gets a new dot.
        delete info_.data();
        info_ = new InfoDot(l.perceivedDifficultyInfo(), l.perceivedDifficultyInfoTitle(), this);
        titleRow->insertWidget(1, info_, 0, Qt::AlignVCenter);
        refreshTexts();
    });
    // The new scale is not passed on, because refreshTexts() reads the current one itself.
    gradeScaleScope.watch(this, [this](const GradeScale&) { refreshTexts(); });
}

void DifficultyAverageSlider::setTally(const DifficultyTally& tally)
{
    bar_->setTally(tally);
}

const DifficultyTally& DifficultyAverageSlider::tally() const
{
    return bar_->tally();
}

// Replaces both grades together: leaving out the author's grade removes an earlier one and hides
// its row. The tally is not touched.
void DifficultyAverageSlider::setGrade(const QString& grade, const std::optional<QString>& authorGrade)
{
    gradeValue_ = grade;
    authorGrade_ = sliderAuthorGrade(authorGrade);
    refreshTexts();
}

// Reads the language and the scale afresh on each call, so its callers may come in any order.
void DifficultyAverageSlider::refreshTexts()
{
    const auto l = l10nOf(this);
    const GradeScale scale = gradeScaleScope.of(this);
    title_->setText(l->perceived_difficulty());
    easier_->setText(l->ascentEasier());
    harder_->setText(l->ascentHarder());
    // An unknown grade has no label in a scale, so the middle text then names the centre of the
    // bar instead.
    grade_->setText(GradeScales::isUnknown(gradeValue_) ? l->ascentJustRight() : GradeFormat::label(gradeValue_, scale));
    // Without an author's grade the old text stays in place, unseen because the next line hides
    // the whole row, with the gap that is its top margin.
    if (authorGrade_) author_->setText(l->gradeAuthorOriginal(GradeFormat::label(*authorGrade_, scale)));
    authorRow_->setVisible(authorGrade_.has_value());
}

}  // namespace vrex
