#include "tests/libobd/powertrain/J1979Reference.h"

namespace J1979Reference {

namespace {

double word(const unsigned char *data)
{
    return data[0] * 256.0 + data[1];
}

double signedWord(const unsigned char *data)
{
    const double w = word(data);
    return w >= 32768.0 ? w - 65536.0 : w;
}

} // namespace

unsigned dataBytes(unsigned char pid)
{
    if ((pid >= 0x04 && pid <= 0x0B) || pid == 0x0D || pid == 0x0E || pid == 0x0F || pid == 0x11 || pid == 0x2C
        || pid == 0x2D || pid == 0x2E || pid == 0x2F || pid == 0x30 || pid == 0x33)
        return 1;
    if (pid == 0x0C || pid == 0x10 || (pid >= 0x14 && pid <= 0x1B) || pid == 0x1F || pid == 0x21 || pid == 0x22
        || pid == 0x23 || pid == 0x31 || pid == 0x32 || (pid >= 0x3C && pid <= 0x3F))
        return 2;
    if ((pid >= 0x24 && pid <= 0x2B) || (pid >= 0x34 && pid <= 0x3B))
        return 4;
    return 0;
}

std::vector<double> metricValues(unsigned char pid, const unsigned char *d)
{
    const double a = d[0];
    switch (pid) {
    case 0x04: // calculated load value, %
    case 0x11: // absolute throttle position
    case 0x2C: // commanded EGR
    case 0x2E: // commanded evaporative purge
    case 0x2F: // fuel level input
        return { a * 100.0 / 255.0 };
    case 0x05: // engine coolant temperature, °C
    case 0x0F: // intake air temperature
        return { a - 40.0 };
    case 0x06: // short/long term fuel trim, %
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x2D: // EGR error
        return { (a - 128.0) * 100.0 / 128.0 };
    case 0x0A: // fuel pressure, kPa gauge
        return { a * 3.0 };
    case 0x0B: // intake manifold absolute pressure, kPa
    case 0x0D: // vehicle speed, km/h
    case 0x30: // warm-ups since codes cleared
    case 0x33: // barometric pressure, kPa
        return { a };
    case 0x0C: // engine speed, 1/4 rpm per bit
        return { word(d) / 4.0 };
    case 0x0E: // timing advance, 0.5 degree per bit from -64
        return { a / 2.0 - 64.0 };
    case 0x10: // air flow rate, 0.01 g/s per bit
        return { word(d) / 100.0 };
    case 0x1F: // run time since engine start, s
    case 0x21: // distance with MIL on, km
    case 0x31: // distance since codes cleared, km
        return { word(d) };
    case 0x22: // fuel rail pressure relative to manifold vacuum, 0.079 kPa per bit
        return { word(d) * 0.079 };
    case 0x23: // fuel rail pressure, 10 kPa per bit
        return { word(d) * 10.0 };
    case 0x32: // evap system vapour pressure, 0.25 Pa per bit, signed
        return { signedWord(d) / 4.0 };
    case 0x3C: // catalyst temperatures, 0.1 °C per bit from -40
    case 0x3D:
    case 0x3E:
    case 0x3F:
        return { word(d) / 10.0 - 40.0 };
    default:
        break;
    }
    if (pid >= 0x14 && pid <= 0x1B) // narrow-band sensor: 5 mV per bit; trim, 0xFF: not used for the trim
        return { a * 0.005, (d[1] - 128.0) * 100.0 / 128.0 };
    if (pid >= 0x24 && pid <= 0x2B) // wide-range sensor: ratio 1/32768 per bit, voltage 1/8192 V per bit
        return { word(d) / 32768.0, word(d + 2) / 8192.0 };
    if (pid >= 0x34 && pid <= 0x3B) // wide-range sensor: ratio, current 1/256 mA per bit from -128 mA
        return { word(d) / 32768.0, word(d + 2) / 256.0 - 128.0 };
    return {};
}

} // namespace J1979Reference
