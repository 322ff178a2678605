#include "env/network.h"

#include "env/dos_env.h"
#include "util/text.h"

namespace qwk {

// Entry 1 also stands for no network at all.
const std::array<ShortString<15>, 9> NetworkTypes = {
    ShortString<15>("NONET"),    ShortString<15>("NOVELL"),  ShortString<15>("MSNETMACHNAME"),
    ShortString<15>("MSNET"),    ShortString<15>("CBISNET"), ShortString<15>("PCMOS386"),
    ShortString<15>("VINESNET"), ShortString<15>("NTNXNET"), ShortString<15>("DESQVIEW"),
};

bool CheckNetwork(StatusRec& status, Text& statusLine) {
  statusLine = "";
  Text shareNote;
  Text networkNote;
  bool result = true;
  ShortString<16> chosen = NetworkTypes[0];

  // Normalised on every run, so the saved record holds the form the package
  // looks up, whether or not this node is on a network.
  SetNetworkType(status, UpperText(TrimBlanks(NetworkType(status))));
  std::uint8_t node = NodeNumber(status);
  if (node == 0) node = 1;

  if (DetectShare()) shareNote = "SHARE detected";

  if (MultiNode(status)) {
    const Text type = NetworkType(status);
    for (const ShortString<15>& entry : NetworkTypes) {
      if (type == entry) chosen = entry;
    }
    if (chosen == NetworkTypes[0]) {
      networkNote = "Error initializing network";
      result = false;
    } else {
      networkNote = "Network type " + chosen + " node " + NumberText(node) + " initialized";
    }
  }

  if (!networkNote.Empty() && !shareNote.Empty()) {
    statusLine = networkNote + " (" + shareNote + ")";
  } else if (!networkNote.Empty()) {
    statusLine = networkNote;
  } else if (!shareNote.Empty()) {
    statusLine = shareNote + " (No network defined)";
  }
  if (!statusLine.Empty()) statusLine = "[> " + statusLine + ".";
  return result;
}

}  // namespace qwk
