/*
 * Hands out two fixed lists of made-up text for deliveries. Each is a local static, built on the
 * first call and returned by const reference, so callers read one shared copy.
 */
#include "world/prefabs/phone/phone_lists.h"

namespace rs {

// Invented for the game: none of them stands for a real person or street.
const std::vector<std::string>& DeliveryNames() {
  static const std::vector<std::string> names{
      "Jurema Taveira",   "Odair Peçanha",   "Clecinha Batuíra", "Valdeci Moranga",
      "Rosilda Capim",    "Genival Tororó",  "Marilza Quebec",   "Edvaldo Jatobá",
      "Lucinete Aroeira", "Tonho Carambola", "Dircélia Pitanga", "Josué Macaxeira",
      "Neuzinha Buriti",  "Orlando Sapucaia"};
  return names;
}

const std::vector<std::string>& DeliveryAddresses() {
  // Fourteen entries, as many as the names. One added at the end takes the undrawn place and
  // brings the present last one into play.
  static const std::vector<std::string> addresses{
      "Rua das Maritacas, 112",    "Av. Seu Quinzinho, 48",   "Travessa do Cajueiro, 7",
      "Rua Dona Filó, 305",        "Beco da Jabuticaba, 21",  "Rua Três Coqueiros, 990",
      "Av. Rio Piaçaba, 1204",     "Rua do Mandacaru, 63",    "Largo da Siriema, 15",
      "Rua Padre Tunico, 240",     "Alameda dos Ipês, 77",    "Rua Vovó Nenê, 531",
      "Estrada da Capivara, 2020", "Vila do Pé de Moleque, 9"};
  return addresses;
}

}  // namespace rs
