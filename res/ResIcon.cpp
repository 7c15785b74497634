// Icon 128: a table with a header row, as XPM data.
#include "res/ResTables.h"
#include "res/resource.h"

#include <iterator>

namespace {

// clang-format off
const char* const kMainIcon[] = {
    "32 32 7 1",
    "  c None",
    "# c #1F3A6E",
    "h c #3C78C8",
    "y c #FFFFE0",
    "g c #9AA4B0",
    "w c #FFFFFF",
    "o c #E08A1E",
    "                                ",
    "                                ",
    "                                ",
    "  ############################  ",
    "  #hhhhhh#hhhhhh#hhhhhh#hhhhh#  ",
    "  #hhhhhh#hhhhhh#hhhhhh#hhhhh#  ",
    "  #hhhhhh#hhhhhh#hhhhhh#hhhhh#  ",
    "  #hhhhhh#hhhhhh#hhhhhh#hhhhh#  ",
    "  ############################  ",
    "  #yyyyyygyyyyyygyyyyyygyyyyy#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyy#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyy#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyy#  ",
    "  #gggggggggggggggggggggggggg#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyy#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyy#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyy#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyy#  ",
    "  #gggggggggggggggggggggggggg#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyy#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyy#o ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyyoo ",
    "  #ywwwwwgyyyyyygyyyyyygyyyyoo  ",
    "  #ggggggggggggggggggggggggoo#  ",
    "  #ywwwwwgyyyyyygyyyyyygyyooy#  ",
    "  #ywwwwwgyyyyyygyyyyyygyooyy#  ",
    "  #ywwwwwgyyyyyygyyyyyygooyyy#  ",
    "  #ywwwwwgyyyyyygyyyyyyooyyyy#  ",
    "  ####################oo######  ",
    "                     oo         ",
    "                    oo          ",
    "                                "
};
// clang-format on

const IconTemplate kIcons[] = {
    {IDR_MAINFRAME, kMainIcon},
};

} // namespace

// Gives the tables the one-entry icon array. It and its XPM strings have static storage, so the
// pointer outlives this call, and the count comes from std::size of the array.
void ResAddIcons(ResourceTables& tables) {
    tables.pIcons = kIcons;
    tables.nIcons = static_cast<int>(std::size(kIcons));
}
