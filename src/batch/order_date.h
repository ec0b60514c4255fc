#pragma once
// The date of a saved order: its three fields as the form shows them, and
// the calendar date they name when they name one.

#include <compare>
#include <optional>
#include <string>

#include "app/order/purchase_order.h"

namespace lw::batch {

struct CalendarDate {
  int year;
  int month;
  int day;
};

// The date the day, month and year fields name: a day and a month of one or
// two digits and a year of four (from 0001), without signs or other marks, that make a
// day of the Gregorian calendar. Nothing for any other text the fields take
// (31/02, 00/00, a blank day, a year of two digits).
std::optional<CalendarDate> CalendarDateOf(const app::PurchaseOrder& order);

// What the orders are sorted by: the year, the month and the day, each read
// as a number as the form reads a number field (a blank part, or a text that
// is no number, is 0), so that any text the date fields hold has its place.
struct DateKey {
  double year = 0;
  double month = 0;
  double day = 0;
  friend auto operator<=>(const DateKey&, const DateKey&) = default;
};
DateKey DateKeyOf(const app::PurchaseOrder& order);

// "2027-01-02" (ISO 8601).
std::string IsoDateText(const CalendarDate& date);

}  // namespace lw::batch
