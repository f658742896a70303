#pragma once

#include "common/Consumption.h"

#include <QQuickPaintedItem>

class QPainter;

namespace Obd {

// A QML item that prints the figure of the fuel consumption estimate it holds, in litres per 100 km, as white
// text at its top left; without a figure it prints nothing. It never runs the estimate's slots: its owner feeds
// consumption() (gives it the ECU, has its parameters executed and calls its updates) and asks for a repaint.
//
// Owned by the GUI thread. paint() runs there or on the scene graph's render thread while the GUI thread is
// blocked in the sync step, so the estimate needs no lock.
class ConsumptionGauge : public QQuickPaintedItem
{
    Q_OBJECT

public:
    explicit ConsumptionGauge(QQuickItem *parent = nullptr);
    ~ConsumptionGauge() override;

    // Registers the type as "ConsumptionGauge" in the QML module "vantrel" 1.0.
    static void registerQmlType();

    Consumption &consumption() { return m_consumption; }
    // The text painted: the figure with six significant digits, empty without one.
    QString text() const;

    void paint(QPainter *painter) override;

private:
    Consumption m_consumption;
};

} // namespace Obd
