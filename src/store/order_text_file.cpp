/*
 * Saves the upper part of the order form as plain text, read back from the screen itself, so the
 * form must still be displayed when SaveOrderText runs.
 */
#include "store/order_text_file.h"

#include "store/screen_text.h"

namespace lw::store {

std::string OrderTextFileName(const std::string& orderDay,
                              const std::string& orderMonth,
                              const std::string& orderedFrom) {
  // A supplier shorter than four characters is used whole. "07", "03" and "A B Co" give
  // "0703A-B-.lwr".
  std::string name = orderDay + orderMonth + orderedFrom.substr(0, 4) + ".lwr";
  ReplaceChar(name, " ", "-");
  return name;
}

std::string OrderTextImage(screen::TextScreen& screen) {
  std::string image(kOrderTextRows * screen::kScreenColumns, ' ');
  ReadScreenText(screen, 1, 1, image);
  image += "\r\n";
  return image;
}

void SaveOrderText(screen::TextScreen& screen,
                   platform::DosFileSystem& files,
                   const std::string& orderDay,
                   const std::string& orderMonth,
                   const std::string& orderedFrom) {
  files.ReplaceFile(OrderTextFileName(orderDay, orderMonth, orderedFrom), OrderTextImage(screen));
}

}  // namespace lw::store
