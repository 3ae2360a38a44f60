#pragma once
// CShowRecordStatic: a centred counter under the record list. It takes mouse events (so its tool
// tip shows) and never the keyboard focus.
#include <QLabel>

class CShowRecordStatic : public QLabel {
    Q_OBJECT
public:
    explicit CShowRecordStatic(QWidget* parent = nullptr) : QLabel(parent)
    {
        setAlignment(Qt::AlignCenter);
        setFocusPolicy(Qt::NoFocus);
    }
};
