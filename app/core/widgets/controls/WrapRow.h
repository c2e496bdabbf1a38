#pragma once

#include <QWidget>

#include <vector>

namespace vrex {

// Views laid out left to right at their own size, wrapped onto further lines when the width runs
// out: `spacing` apart within a line, `runSpacing` between lines; each line starts at the left, or
// is centred (setCentred).
class WrapRow : public QWidget {
    Q_OBJECT
public:
    WrapRow(std::vector<QWidget*> items, int spacing, int runSpacing, QWidget* parent = nullptr);

    const std::vector<QWidget*>& items() const { return items_; }
    void setCentred(bool centred);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Places the items within the width (when place is true) and answers the height they take.
    int arrange(int width, bool place) const;

    std::vector<QWidget*> items_;
    int spacing_;
    int runSpacing_;
    bool centred_ = false;
};

}  // namespace vrex
