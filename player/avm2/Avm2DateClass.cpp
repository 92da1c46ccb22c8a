// Date: a time in milliseconds since 1970 (UTC), read and set field by field
// in local time or UTC (ECMA-262 15.9), with the AS3 accessors (fullYear,
// monthUTC ...) and the player's text forms (Avm2DateMath).

#include "player/avm2/Avm2Builtins.h"

#include "player/avm2/Avm2ClassBuilder.h"
#include "player/avm2/Avm2DateMath.h"
#include "player/avm2/Avm2String.h"
#include "player/avm2/Avm2Vm.h"

#include <chrono>
#include <cmath>

namespace player {

namespace dm = avm2datemath;

namespace {

class DateObject : public Avm2Object {
public:
    DateObject(const Avm2Traits* t, Avm2Object* proto) : Avm2Object(t, proto, Avm2ObjectKind::Date) { }
    double time = NAN;
    size_t cellBytes() const override { return sizeof(*this); }
};

Avm2Object* makeDate(Avm2Vm& vm, Avm2ClassObject* cls)
{
    return vm.heap().make<DateObject>(cls->instanceTraits.get(), cls->prototype);
}

/// What Date's methods taken onto other objects work on: one invalid date
/// of the machine's own, whose changes last (setTime then getTime gives the
/// time set), as in the player.
class ForeignDate : public Avm2Cell {
public:
    double time = NAN;
    size_t cellBytes() const override { return sizeof(*this); }
};

const char kForeignKey = 0;

/// The time of a Date receiver.
double* timeOf(Avm2Vm& vm, const Avm2Value& self)
{
    Avm2Object* o = self.objectOrNull();
    if (o && o->kind() == Avm2ObjectKind::Date)
        return &static_cast<DateObject*>(o)->time;
    auto* f = static_cast<ForeignDate*>(vm.libraryState(&kForeignKey));
    if (!f) {
        f = vm.heap().make<ForeignDate>();
        vm.setLibraryState(&kForeignKey, f);
    }
    return &f->time;
}

double now()
{
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

double num(Avm2Vm& vm, const Avm2Value* args, uint32_t argc, uint32_t i)
{
    return i < argc ? vm.toNumber(args[i]) : NAN;
}

/// MakeDate from the constructor's or UTC's (year, month [, date, hours, minutes, seconds, ms]).
double fromFields(Avm2Vm& vm, const Avm2Value* args, uint32_t argc)
{
    double y = num(vm, args, argc, 0);
    double m = argc > 1 ? vm.toNumber(args[1]) : 0;
    double d = argc > 2 ? vm.toNumber(args[2]) : 1;
    double h = argc > 3 ? vm.toNumber(args[3]) : 0;
    double mi = argc > 4 ? vm.toNumber(args[4]) : 0;
    double s = argc > 5 ? vm.toNumber(args[5]) : 0;
    double ms = argc > 6 ? vm.toNumber(args[6]) : 0;
    if (!std::isnan(y)) {
        double yi = std::trunc(y);
        if (yi >= 0 && yi <= 99)
            y = 1900 + yi;
    }
    return dm::makeDate(dm::makeDay(y, m, d), dm::makeTime(h, mi, s, ms));
}

Avm2Value dateConstruct(Avm2Vm& vm, Avm2ClassObject* cls, const Avm2Value* args, uint32_t argc)
{
    auto* d = static_cast<DateObject*>(vm.createInstance(cls));
    Avm2Value result = Avm2Value::object(d);
    if (argc == 0) {
        d->time = now();
    } else if (argc == 1) {
        Avm2Object* o = args[0].objectOrNull();
        if (o && o->kind() == Avm2ObjectKind::Date) {
            d->time = static_cast<DateObject*>(o)->time;
        } else if (args[0].isString()) {
            d->time = dm::parse(args[0].asString()->view());
        } else {
            d->time = dm::timeClip(vm.toNumber(args[0]));
        }
    } else {
        d->time = dm::timeClip(dm::utcFromLocal(fromFields(vm, args, argc)));
    }
    return result;
}

Avm2Value dateCall(Avm2Vm& vm, Avm2ClassObject*, const Avm2Value*, uint32_t)
{
    return Avm2Value::string(vm.newString(dm::toString(now())));
}

Avm2Value dateParse(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::numberOrInt(dm::parse(argc ? vm.toString(args[0])->view() : u"undefined"));
}

Avm2Value dateUTC(Avm2Vm& vm, const Avm2Value&, const Avm2Value* args, uint32_t argc)
{
    return Avm2Value::numberOrInt(dm::timeClip(fromFields(vm, args, argc)));
}

// --- reading fields

enum class Field { Year, Month, Date, Day, Hours, Minutes, Seconds, Ms };

double field(double t, Field f)
{
    switch (f) {
    case Field::Year: return dm::yearFromTime(t);
    case Field::Month: return dm::monthFromTime(t);
    case Field::Date: return dm::dateFromTime(t);
    case Field::Day: return dm::weekDay(t);
    case Field::Hours: return dm::hourFromTime(t);
    case Field::Minutes: return dm::minFromTime(t);
    case Field::Seconds: return dm::secFromTime(t);
    case Field::Ms: return dm::msFromTime(t);
    }
    return NAN;
}

template <Field F, bool Utc>
Avm2Value getField(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    double t = *timeOf(vm, self);
    if (std::isnan(t))
        return Avm2Value::number(NAN);
    return Avm2Value::numberOrInt(field(Utc ? t : dm::localTime(t), F));
}

Avm2Value getTime(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(*timeOf(vm, self));
}

Avm2Value setTime(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double* time = timeOf(vm, self);
    *time = dm::timeClip(num(vm, args, argc, 0));
    return Avm2Value::numberOrInt(*time);
}

Avm2Value getTimezoneOffset(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    double t = *timeOf(vm, self);
    if (std::isnan(t))
        return Avm2Value::number(NAN);
    return Avm2Value::numberOrInt(dm::timezoneOffsetMinutes(t));
}

// --- setting fields: the first field named and as many after it as are given

template <Field F, bool Utc>
Avm2Value setField(Avm2Vm& vm, const Avm2Value& self, const Avm2Value* args, uint32_t argc)
{
    double* time = timeOf(vm, self);
    double t = *time;
    if (std::isnan(t) && F != Field::Year) {
        return Avm2Value::number(NAN);
    }
    double local = std::isnan(t) ? 0 : (Utc ? t : dm::localTime(t));
    double year = field(local, Field::Year), month = field(local, Field::Month), date = field(local, Field::Date);
    double h = field(local, Field::Hours), mi = field(local, Field::Minutes), s = field(local, Field::Seconds);
    double ms = field(local, Field::Ms);
    double* order[7] = { &year, &month, &date, &h, &mi, &s, &ms };
    int first = F == Field::Year ? 0 : F == Field::Month ? 1 : F == Field::Date ? 2 : F == Field::Hours ? 3
        : F == Field::Minutes ? 4 : F == Field::Seconds ? 5 : 6;
    int most = F == Field::Year ? 3 : F == Field::Month ? 2 : F == Field::Date ? 1 : F == Field::Hours ? 4
        : F == Field::Minutes ? 3 : F == Field::Seconds ? 2 : 1;
    uint32_t n = argc == 0 ? 1 : argc;
    for (uint32_t i = 0; i < n && static_cast<int>(i) < most; ++i)
        *order[first + static_cast<int>(i)] = num(vm, args, argc, i);
    double r = dm::makeDate(dm::makeDay(year, month, date), dm::makeTime(h, mi, s, ms));
    *time = dm::timeClip(Utc ? r : dm::utcFromLocal(r));
    return Avm2Value::numberOrInt(*time);
}

// --- text

template <std::u16string (*F)(double)>
Avm2Value text(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    double t = *timeOf(vm, self);
    if (std::isnan(t))
        return vm.str("Invalid Date");
    return Avm2Value::string(vm.newString(F(t)));
}

/// toJSON: the text of toString, which the Date constructor reads back.
Avm2Value dateToJson(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return vm.callProperty(self, vm.publicName(vm.name("toString")), nullptr, 0, false);
}

Avm2Value dateValueOf(Avm2Vm& vm, const Avm2Value& self, const Avm2Value*, uint32_t)
{
    return Avm2Value::numberOrInt(*timeOf(vm, self));
}

template <Field F>
void fieldMembers(Avm2ClassBuilder& b, const char* name, const char* prop, bool settable, int setLength)
{
    std::string local = std::string("get") + name, utc = std::string("getUTC") + name;
    b.as3Method(local, getField<F, false>, 0).as3Method(utc, getField<F, true>, 0);
    b.getter(prop, getField<F, false>).getter(std::string(prop) + "UTC", getField<F, true>);
    if (settable) {
        b.as3Method(std::string("set") + name, setField<F, false>, setLength)
            .as3Method(std::string("setUTC") + name, setField<F, true>, setLength);
        b.setter(prop, setField<F, false>).setter(std::string(prop) + "UTC", setField<F, true>);
    }
}

}  // namespace

void installDateClass(Avm2Vm& vm)
{
    Avm2ClassBuilder b(vm, "Date", vm.builtins().objectClass, true, true);
    b.factory(makeDate)
        .construct(dateConstruct)
        .call(dateCall)
        .staticMethod("parse", dateParse, 1)
        .staticMethod("UTC", dateUTC, 7)
        .staticConst("length", Avm2Value::fromInt(7))
        .as3Method("getTime", getTime, 0)
        .as3Method("setTime", setTime, 1)
        .as3Method("valueOf", dateValueOf, 0)
        .as3Method("getTimezoneOffset", getTimezoneOffset, 0)
        .getter("time", getTime)
        .setter("time", setTime)
        .getter("timezoneOffset", getTimezoneOffset)
        .as3Method("toString", text<dm::toString>, 0)
        .as3Method("toDateString", text<dm::toDateString>, 0)
        .as3Method("toTimeString", text<dm::toTimeString>, 0)
        .as3Method("toLocaleString", text<dm::toLocaleString>, 0)
        .as3Method("toLocaleDateString", text<dm::toLocaleDateString>, 0)
        .as3Method("toLocaleTimeString", text<dm::toLocaleTimeString>, 0)
        .as3Method("toUTCString", text<dm::toUTCString>, 0)
        .protoMethod("toJSON", dateToJson, 1);
    fieldMembers<Field::Year>(b, "FullYear", "fullYear", true, 3);
    fieldMembers<Field::Month>(b, "Month", "month", true, 2);
    fieldMembers<Field::Date>(b, "Date", "date", true, 1);
    fieldMembers<Field::Day>(b, "Day", "day", false, 0);
    fieldMembers<Field::Hours>(b, "Hours", "hours", true, 4);
    fieldMembers<Field::Minutes>(b, "Minutes", "minutes", true, 3);
    fieldMembers<Field::Seconds>(b, "Seconds", "seconds", true, 2);
    fieldMembers<Field::Ms>(b, "Milliseconds", "milliseconds", true, 1);
    b.done();
}

}  // namespace player
