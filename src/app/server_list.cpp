#include "app/server_list.h"

#include <cstdio>
#include <cstdlib>

#include "core/string_utils.h"
#include "core/utils.h"
#include "net/socket.h"

void load_server_list() {
  server_list.clear();
  if (FILE* f = std::fopen(SERVER_LIST_FILE, "r")) {
    std::string line;
    while (read_line(f, line)) {
      std::vector<std::string> fields;
      split(line, ":", fields);
      if (fields.size() != 3) continue;
      ServerRow row;
      row.name = fields[0];
      row.host = fields[1];
      // Bounded, not cut to 32 bits: a port past the int range stays out of
      // range (and is refused) instead of turning into another number.
      row.port = bounded_int<int>(std::strtoll(fields[2].c_str(), nullptr, 10));
      server_list.push_back(row);
    }
    std::fclose(f);
  }
  server_list.push_back(ServerRow{SERVER_LOCAL_HOST, NET_DEFAULT_PORT, SERVER_LOCAL_NAME});
}
