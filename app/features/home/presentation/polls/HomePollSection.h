#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class PollCard;
struct PollEntity;

namespace homePollSectionMetrics {
inline constexpr int cardGap = 12;
}  // namespace homePollSectionMetrics

// The polls the signed-in climber may answer, one card each under the other in the order of the
// offered polls, the dismissed ones left out; nothing when signed out or when no poll is left. A
// card keeps its state while its poll stays offered (cards are kept by poll id). The sides are
// padded by the home lists' side padding, following the view's width.
class HomePollSection : public QWidget {
    Q_OBJECT
public:
    explicit HomePollSection(QWidget* parent = nullptr);

    // The cards shown, in order.
    std::vector<PollCard*> cards() const;
    double sidePadding() const;

    // As tall as the cards are at the width the section has (their texts wrap to it).
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPolls(const std::optional<QString>& uid, const std::vector<PollEntity>& polls);
    void dismiss(const QString& pollId);

    QVBoxLayout* column_ = nullptr;
    std::optional<QString> uid_;
    QHash<QString, PollCard*> cards_;
    std::vector<PollCard*> order_;
};

}  // namespace vrex
