/*
 * Turns the state of one watched car into CSV text. A single table, kColumns, drives the help
 * text, the header and the rows, so the three agree in content and order. watch() must come first:
 * it stores the car and the stream and writes the header, after which each physicsEvents() call
 * appends one row. The stream is kept as a plain pointer, so it has to outlive the last step that
 * is recorded.
 */
#include "app/CarRecorder.h"

#include <algorithm>
#include <cstring>

#include "app/CsvNumbers.h"
#include "outside/TrafficCarSurface.h"
#include "platform/engine/Engine.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/outside/TrafficCarFuel.h"
#include "platform/outside/TrafficCarGearbox.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

using csv::put;
using csv::putFixed4;
using C = const TrafficCarDrive&;

// Null for a car without a gearbox; the columns that read it test for that and write 0.
const TrafficCarGearbox* gearboxOf(C car) { return car.gearbox.get(); }
const WheelCollider* firstDriven(C car) { return car.drivenWheels.empty() ? nullptr : car.drivenWheels.front().get(); }
const WheelCollider* firstSteered(C car) {
    return car.steeredWheels.empty() ? nullptr : car.steeredWheels.front().get();
}
// The surface preset under the first driven wheel, -1 off every preset.
int surfaceUnder(C car) {
    const TrafficCarSurface* surface = car.getComponent<TrafficCarSurface>();
    if (!surface || surface->wheelSurfaces.empty()) return -1;
    // The two lists are matched by index, and the loop stops at the shorter one.
    for (std::size_t i = 0; i < surface->wheels.size() && i < surface->wheelSurfaces.size(); ++i) {
        if (surface->wheels[i].get() == firstDriven(car)) return surface->wheelSurfaces[i].currentsurface;
    }
    // The driven wheel is not in the list, so the first recorded surface stands in for it.
    return surface->wheelSurfaces.front().currentsurface;
}

// Entry order is column order in the file. A writer appends only its value, since physicsEvents()
// adds the separators. The gear column adds 1 to CurrentGear, so index 0 is written as 1, while a
// car without a gearbox writes 0.
constexpr CarRecorder::Column kColumns[] = {
    {"time", "game time, s", [](std::string& r, C, double t) { putFixed4(r, t); }},
    {"x", "the car's world position x, m", [](std::string& r, C c, double) { put(r, c.transform().position().x); }},
    {"y", "world position y (up), m", [](std::string& r, C c, double) { put(r, c.transform().position().y); }},
    {"z", "world position z, m", [](std::string& r, C c, double) { put(r, c.transform().position().z); }},
    {"yaw", "local Euler angle y, degrees 0 to 360",
     [](std::string& r, C c, double) { put(r, c.transform().localEulerAngles().y); }},
    {"roll", "local Euler angle z, degrees 0 to 360",
     [](std::string& r, C c, double) { put(r, c.transform().localEulerAngles().z); }},
    {"speed", "CurrentSpeed, m/s x 3.6128316", [](std::string& r, C c, double) { put(r, c.CurrentSpeed); }},
    {"accel", "Accel, the pedal, -1 to 1", [](std::string& r, C c, double) { put(r, c.Accel); }},
    {"steer_deg", "first steered wheel's steer angle, degrees",
     [](std::string& r, C c, double) { put(r, firstSteered(c) ? firstSteered(c)->steerAngle : 0.0f); }},
    {"gear", "engaged gear, from 1",
     [](std::string& r, C c, double) { put(r, gearboxOf(c) ? gearboxOf(c)->CurrentGear + 1 : 0); }},
    {"engine_rpm", "the gearbox's EngineRpm",
     [](std::string& r, C c, double) { put(r, gearboxOf(c) ? gearboxOf(c)->EngineRpm : 0.0f); }},
    {"forward_slip", "the gearbox's forwardSlip (driven wheels)",
     [](std::string& r, C c, double) { put(r, gearboxOf(c) ? gearboxOf(c)->forwardSlip : 0.0f); }},
    {"side_slip", "first driven wheel's sideways slip",
     [](std::string& r, C c, double) {
         // The hit is read only while the wheel is grounded; in the air the column is 0.
         const WheelCollider* w = firstDriven(c);
         put(r, w && w->isGrounded ? w->groundHit.sidewaysSlip : 0.0f);
     }},
    {"nitro_s", "boost stored, s",
     [](std::string& r, C c, double) { put(r, gearboxOf(c) ? gearboxOf(c)->nitro : 0.0f); }},
    {"boosting", "1 while the boost is used, else 0",
     [](std::string& r, C c, double) { put(r, gearboxOf(c) && gearboxOf(c)->boosting ? 1 : 0); }},
    {"fuel_l", "fuel in the tank, l",
     [](std::string& r, C c, double) { put(r, c.fuelmanager ? c.fuelmanager->fuel : 0.0f); }},
    {"surface", "surface preset under the first driven wheel, from 0; -1 none",
     [](std::string& r, C c, double) { put(r, surfaceUnder(c)); }},
};

}  // namespace

std::span<const CarRecorder::Column> CarRecorder::columns() { return kColumns; }

std::string CarRecorder::describe() {
    std::size_t width = 0;
    for (const Column& column : kColumns) width = std::max(width, std::strlen(column.name));
    std::string text;
    for (const Column& column : kColumns) {
        text += "  ";
        text += column.name;
        // Pads to the longest name plus two: with "forward_slip" (12 characters) the longest, "x"
        // gets 13 spaces and the meanings line up.
        text.append(width + 2 - std::strlen(column.name), ' ');
        text += column.meaning;
        text += '\n';
    }
    return text;
}

// A second call replaces both car and stream and writes another header.
void CarRecorder::watch(TrafficCarDrive& car, std::ostream& telemetry) {
    car_ = &car;
    telemetry_ = &telemetry;
    std::string header;
    for (const Column& column : kColumns) {
        if (!header.empty()) header += ',';
        header += column.name;
    }
    *telemetry_ << header << "\n";
}

void CarRecorder::physicsEvents() {
    const TrafficCarDrive* car = car_.get();
    // Writes nothing until watch() has been called, or when the car reference gives null.
    if (!car || !telemetry_) return;
    const double time = engine().time().time();
    row_.clear();
    for (const Column& column : kColumns) {
        column.write(row_, *car, time);
        row_ += ',';
    }
    // Every column left a comma behind it, so the last one becomes the line end. This needs at
    // least one column, as back() on an empty string is undefined.
    row_.back() = '\n';
    *telemetry_ << row_;
}

}  // namespace lanesplit
