#pragma once

#include <QPointer>
#include <QWidget>

namespace vrex {

// A widget that shows one content widget over its whole area and swaps it for another: the
// states of the image widgets. The old content is hidden at once and deleted later, so a content
// may ask to be replaced from inside one of its own callbacks.
class ContentHost : public QWidget {
    Q_OBJECT
public:
    explicit ContentHost(QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void setContent(QWidget* content);
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> content_;
};

}  // namespace vrex
