// Date: milliseconds since 1970 in UTC; the local time zone is taken as UTC so
// movies behave the same on every machine.
#include "player/avm1/Avm1Builtins.h"
#include "player/avm1/Avm1Interpreter.h"

#include <chrono>
#include <cmath>

namespace player {

namespace {

constexpr double kMsPerDay = 86400000.0;

int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

struct Parts {
    double year, month, date, hours, minutes, seconds, ms, day;
};

Parts split(double t)
{
    double days = std::floor(t / kMsPerDay);
    double rem = t - days * kMsPerDay;
    int64_t y, m, d;
    civilFromDays(static_cast<int64_t>(days), y, m, d);
    Parts p;
    p.year = static_cast<double>(y);
    p.month = static_cast<double>(m - 1);
    p.date = static_cast<double>(d);
    p.hours = std::floor(rem / 3600000.0);
    p.minutes = std::floor(std::fmod(rem, 3600000.0) / 60000.0);
    p.seconds = std::floor(std::fmod(rem, 60000.0) / 1000.0);
    p.ms = std::fmod(rem, 1000.0);
    double wd = std::fmod(days + 4, 7);
    p.day = wd < 0 ? wd + 7 : wd;
    return p;
}

double makeTime(double year, double month, double date, double h, double mi, double s, double ms)
{
    for (double v : {year, month, date, h, mi, s, ms})
        if (!std::isfinite(v))
            return std::nan("");
    double ym = year + std::floor(month / 12);
    double mn = std::fmod(month, 12);
    if (mn < 0)
        mn += 12;
    if (std::fabs(ym) > 400000)
        return std::nan("");
    double days = static_cast<double>(daysFromCivil(static_cast<int64_t>(ym), static_cast<int64_t>(mn) + 1, 1)) +
                  std::trunc(date) - 1;
    double t = days * kMsPerDay + std::trunc(h) * 3600000.0 + std::trunc(mi) * 60000.0 + std::trunc(s) * 1000.0 +
               std::trunc(ms);
    if (std::fabs(t) > 8.64e15)
        return std::nan("");
    return t;
}

double nowMs()
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

double timeOf(Avm1CallArgs& c)
{
    Avm1Object* o = c.thisObject();
    if (!o || !o->primitive().isNumber() || o->kind() != Avm1Kind::Date)
        return std::nan("");
    double t = o->primitive().asNumber();
    return std::isfinite(t) && std::fabs(t) <= 8.64e15 ? t : std::nan("");
}

std::string formatDate(double t)
{
    if (!std::isfinite(t) || std::fabs(t) > 8.64e15)
        return "Invalid Date";
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    Parts p = split(t);
    auto two = [](double v) {
        int i = static_cast<int>(v);
        return (i < 10 ? "0" : "") + std::to_string(i);
    };
    return std::string(kDays[static_cast<int>(p.day)]) + " " + kMonths[static_cast<int>(p.month)] + " " +
           std::to_string(static_cast<int>(p.date)) + " " + two(p.hours) + ":" + two(p.minutes) + ":" +
           two(p.seconds) + " GMT+0000 " + avm1::numberToString(p.year);
}

class Avm1DateObject : public Avm1Object {
public:
    using Avm1Object::Avm1Object;
    Avm1Kind kind() const override { return Avm1Kind::Date; }
};

double argOr(Avm1CallArgs& c, size_t i, double dflt)
{
    return i < c.size() && !c.arg(i).isUndefined() ? c.vm.toNumber(c.arg(i)) : dflt;
}

double timeFromArgs(Avm1CallArgs& c)
{
    double y = argOr(c, 0, std::nan(""));
    if (!std::isnan(y) && y >= 0 && y <= 99)
        y += 1900;
    return makeTime(y, argOr(c, 1, 0), argOr(c, 2, 1), argOr(c, 3, 0), argOr(c, 4, 0), argOr(c, 5, 0),
                    argOr(c, 6, 0));
}

Avm1Value dateCall(Avm1CallArgs&)
{
    return Avm1Value(formatDate(std::floor(nowMs())));
}

Avm1Value dateCtor(Avm1CallArgs& c)
{
    Avm1Object* self = c.thisObject();
    auto* d = c.vm.make<Avm1DateObject>(self ? self->proto() : c.vm.builtins().dateProto);
    double t;
    if (c.size() == 0) {
        t = std::floor(nowMs());
    } else if (c.size() == 1) {
        t = c.vm.toNumber(c.arg(0));
    } else {
        t = timeFromArgs(c);
    }
    d->setPrimitive(Avm1Value(t));
    if (self)
        for (auto& p : self->ownProperties())
            d->defineValue(p.name, p.value, p.flags);
    return Avm1Value(d);
}

Avm1Value dateUtc(Avm1CallArgs& c)
{
    return Avm1Value(timeFromArgs(c));
}

Avm1Value dateToString(Avm1CallArgs& c)
{
    return Avm1Value(formatDate(timeOf(c)));
}

Avm1Value dateValueOf(Avm1CallArgs& c)
{
    return Avm1Value(timeOf(c));
}

#define AVM1_DATE_GET(name, field)                      \
    Avm1Value name(Avm1CallArgs& c)                     \
    {                                                   \
        double t = timeOf(c);                           \
        if (std::isnan(t))                              \
            return Avm1Value(std::nan(""));             \
        return Avm1Value(split(t).field);               \
    }
AVM1_DATE_GET(dateGetFullYear, year)
AVM1_DATE_GET(dateGetMonth, month)
AVM1_DATE_GET(dateGetDate, date)
AVM1_DATE_GET(dateGetDay, day)
AVM1_DATE_GET(dateGetHours, hours)
AVM1_DATE_GET(dateGetMinutes, minutes)
AVM1_DATE_GET(dateGetSeconds, seconds)
AVM1_DATE_GET(dateGetMilliseconds, ms)
#undef AVM1_DATE_GET

Avm1Value dateGetYear(Avm1CallArgs& c)
{
    double t = timeOf(c);
    if (std::isnan(t))
        return Avm1Value(std::nan(""));
    return Avm1Value(split(t).year - 1900);
}

Avm1Value dateGetTimezoneOffset(Avm1CallArgs& c)
{
    return Avm1Value(std::isnan(timeOf(c)) ? std::nan("") : 0.0);
}

void store(Avm1CallArgs& c, double t)
{
    if (Avm1Object* o = c.thisObject(); o && o->kind() == Avm1Kind::Date)
        o->setPrimitive(Avm1Value(t));
}

// Setters: which field the first argument replaces; later arguments replace the next ones.
enum Field { kYear, kMonth, kDate, kHours, kMinutes, kSeconds, kMs };

Avm1Value setFields(Avm1CallArgs& c, Field first, int maxArgs)
{
    double t = timeOf(c);
    if (!c.thisObject() || c.thisObject()->kind() != Avm1Kind::Date)
        return {};
    if (std::isnan(t)) {
        if (first != kYear)
            return Avm1Value(std::nan(""));
        t = 0;
    }
    Parts p = split(t);
    double f[7] = {p.year, p.month, p.date, p.hours, p.minutes, p.seconds, p.ms};
    if (c.size() == 0) {
        store(c, std::nan(""));
        return Avm1Value(std::nan(""));
    }
    for (int i = 0; i < maxArgs && static_cast<size_t>(i) < c.size(); ++i)
        if (!c.arg(static_cast<size_t>(i)).isUndefined() || i == 0)
            f[first + i] = c.vm.toNumber(c.arg(static_cast<size_t>(i)));
    double nt = makeTime(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    store(c, nt);
    return Avm1Value(nt);
}

Avm1Value dateSetFullYear(Avm1CallArgs& c) { return setFields(c, kYear, 3); }
Avm1Value dateSetMonth(Avm1CallArgs& c) { return setFields(c, kMonth, 2); }
Avm1Value dateSetDate(Avm1CallArgs& c) { return setFields(c, kDate, 1); }
Avm1Value dateSetHours(Avm1CallArgs& c) { return setFields(c, kHours, 4); }
Avm1Value dateSetMinutes(Avm1CallArgs& c) { return setFields(c, kMinutes, 3); }
Avm1Value dateSetSeconds(Avm1CallArgs& c) { return setFields(c, kSeconds, 2); }
Avm1Value dateSetMilliseconds(Avm1CallArgs& c) { return setFields(c, kMs, 1); }

Avm1Value dateSetYear(Avm1CallArgs& c)
{
    if (c.size() > 0) {
        double y = c.vm.toNumber(c.arg(0));
        if (y >= 0 && y <= 99)
            c.args[0] = Avm1Value(y + 1900);
    }
    return setFields(c, kYear, 3);
}

Avm1Value dateSetTime(Avm1CallArgs& c)
{
    double t = c.size() ? c.vm.toNumber(c.arg(0)) : std::nan("");
    if (std::fabs(t) > 8.64e15)
        t = std::nan("");
    else if (!std::isnan(t))
        t = std::trunc(t);
    store(c, t);
    return Avm1Value(t);
}

}  // namespace

void Avm1BuiltinsInstaller::installDate(Avm1Interpreter& vm)
{
    Avm1Object* proto = vm.newObject();
    vm.builtins().dateProto = proto;
    Avm1Function* ctor = vm.defineClass(vm.global(), "Date", dateCall, dateCtor, proto);
    vm.defineMethod(ctor, "UTC", dateUtc);
    struct Entry {
        const char* name;
        Avm1NativeFn fn;
    };
    const Entry fns[] = {
        {"toString", dateToString}, {"valueOf", dateValueOf}, {"getTime", dateValueOf},
        {"getFullYear", dateGetFullYear}, {"getYear", dateGetYear}, {"getMonth", dateGetMonth},
        {"getDate", dateGetDate}, {"getDay", dateGetDay}, {"getHours", dateGetHours},
        {"getMinutes", dateGetMinutes}, {"getSeconds", dateGetSeconds}, {"getMilliseconds", dateGetMilliseconds},
        {"getTimezoneOffset", dateGetTimezoneOffset},
        {"getUTCFullYear", dateGetFullYear}, {"getUTCYear", dateGetYear}, {"getUTCMonth", dateGetMonth},
        {"getUTCDate", dateGetDate}, {"getUTCDay", dateGetDay}, {"getUTCHours", dateGetHours},
        {"getUTCMinutes", dateGetMinutes}, {"getUTCSeconds", dateGetSeconds},
        {"getUTCMilliseconds", dateGetMilliseconds},
        {"setFullYear", dateSetFullYear}, {"setYear", dateSetYear}, {"setMonth", dateSetMonth},
        {"setDate", dateSetDate}, {"setHours", dateSetHours}, {"setMinutes", dateSetMinutes},
        {"setSeconds", dateSetSeconds}, {"setMilliseconds", dateSetMilliseconds}, {"setTime", dateSetTime},
        {"setUTCFullYear", dateSetFullYear}, {"setUTCMonth", dateSetMonth}, {"setUTCDate", dateSetDate},
        {"setUTCHours", dateSetHours}, {"setUTCMinutes", dateSetMinutes}, {"setUTCSeconds", dateSetSeconds},
        {"setUTCMilliseconds", dateSetMilliseconds},
    };
    for (auto& e : fns)
        vm.defineMethod(proto, e.name, e.fn);
}

}  // namespace player
