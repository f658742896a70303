#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace Obd {

// A numeric value held for QML, painted as a grey frame with the digit image ":/8.png" inside it; the value
// itself is not painted. Writing the value neither emits valueChanged() nor repaints.
//
// Owned by the GUI thread; paint() runs there or on the scene graph's render thread while the GUI thread is
// blocked in the sync step, so the value needs no lock.
class NumericGauge : public QQuickPaintedItem
{
    Q_OBJECT
    // Type information for qmllint only; registerQmlType() registers the type.
    QML_NAMED_ELEMENT(NumericGauge)
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit NumericGauge(QQuickItem *parent = nullptr);

    // Registers the type as "NumericGauge" in the QML module "vantrel" 1.0.
    static void registerQmlType();

    double value() const { return m_value; }
    void setValue(double value);

    void paint(QPainter *painter) override;

signals:
    void valueChanged();

private:
    double m_value = 0.0;
};

} // namespace Obd
