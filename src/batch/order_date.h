#pragma once
// The date of a saved order: its three fields as the form shows them, and
// the calendar date they name when they name one.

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

// "2027-01-02" (ISO 8601).
std::string IsoDateText(const CalendarDate& date);

}  // namespace lw::batch
