#pragma once

// A label of a fixed width that shows a text too long for it cut at the end with "…", so that a user sees it was cut,
// and the whole text as its tooltip then. text() stays the whole text.

#include <QLabel>

namespace vortel {

class TElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    // The text as it shows: the whole text, or its start and "…" when it does not fit.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

}  // namespace vortel
