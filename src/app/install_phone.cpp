/*
 * Puts the phone's state and the record of shown notifications into the state dump. InstallPhone
 * empties the record and registers two callbacks, which read the current phone and the record each
 * time they are called.
 */
#include "app/session.h"
#include "app/subsystems.h"
#include "phone/cellphone.h"
#include "platform/dump.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace rs {

namespace {

Json PhoneDump(const Cellphone* phone) {
  if (!phone) return nullptr;
  Json offers = Json::array();
  for (GameObject* entry : phone->instanciedCarrers) {
    // Empty entries are skipped, so "offers" can be shorter than instanciedCarrers and its
    // positions need not match.
    if (!entry) continue;
    // Reads the text from the entry's named child; a missing child or one without a Text gives an
    // empty string.
    auto label = [entry](const char* child) -> std::string {
      GameObject* node = entry->Find(child);
      Text* text = node ? node->GetComponent<Text>() : nullptr;
      return text ? text->text : std::string();
    };
    offers.push_back({{"Name", label("Name")}, {"Local", label("Local")}});
  }
  const Vec3 n = phone->nextPos, l = phone->lastPos;
  return Json{{"inCell", phone->inCell},
              {"inSemiCell", phone->inSemiCell},
              {"inApost", phone->inApost},
              {"apostSelected", phone->apostSelected},
              {"nextPos", ToJson(n.x, n.y, n.z)},
              {"lastPos", ToJson(l.x, l.y, l.z)},
              {"money", phone->money},
              {"serviceRunning", phone->ServiceRunning()},
              {"openApp", phone->OpenApp()},
              {"offers", offers}};
}

}  // namespace

// Start-up work of the phone: the "phone" and "notifications" dump fields.
void InstallPhone(Session& session) {
  (void)session;
  // Cleared so that the dump lists only notifications recorded from here on.
  NotificationRecord::Get().Clear();
  StateDump::Get().Add("phone", [] { return PhoneDump(Cellphone::instance); });
  StateDump::Get().Add("notifications", [] { return Json(NotificationRecord::Get().shown); });
}

}  // namespace rs
