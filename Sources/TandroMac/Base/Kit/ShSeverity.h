#pragma once
// How serious an inline message is: informational, warning, error or success.

#include <QObject>
#include <QQmlEngine>

class ShSeverity : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("ShSeverity only holds the severity values")

public:
    enum Kind { Informational, Warning, Error, Success };
    Q_ENUM(Kind)
};
