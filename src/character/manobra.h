#pragma once
// One trick ("manobra") of the rider's trick table: which limbs keep hold of the bike while the
// trick is on during a wheelie, and which reach out for the world in the IK pass.

namespace rs {

struct Manobra {
  bool canLHand = true;     // the left hand keeps its IK to the left grip
  bool canRHand = true;     // the right hand keeps its IK to the right grip
  bool canLFoot = true;     // the left foot keeps its IK to the left peg
  bool canRFoot = true;     // the right foot keeps its IK to the right peg
  bool ikLeftFoot = false;  // the left foot reaches down for the ground
  bool ikLeftHand = false;  // the left hand reaches ahead for a surface
};

}  // namespace rs
