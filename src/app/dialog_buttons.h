#pragma once

// The row of buttons the program's dialogs share.

#include <functional>

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

namespace vortel {

// The button row: one extra button on the left (object name `name`, running `click`; none when the caption is
// empty), then "OK" (the default button, accepts) and "Cancel" (rejects) on the right.
inline QHBoxLayout* DialogButtons(QDialog& dialog, const QString& caption = {}, const QString& name = {},
                                  const std::function<void()>& click = {}) {
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    ok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    if (!caption.isEmpty()) {
        auto* extra = new QPushButton(caption, &dialog);
        extra->setObjectName(name);
        QObject::connect(extra, &QPushButton::clicked, &dialog, click);
        row->addWidget(extra);
    }
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace vortel
