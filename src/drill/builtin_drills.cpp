/*
 * Holds the default drills file as one raw string literal and returns it through
 * builtin_drills_text. The text is the file itself: its marker line, a commented reference of the
 * keys, then one bracketed section per drill, grouped under skill headings. Whatever reads
 * drills.cfg therefore reads these defaults the same way as a file the player edited. Sections set
 * only some keys, and many omit mode, time or targets. The custom delimiter lets the text contain
 * quotes and parentheses, and the headings use non-ASCII box characters, so the literal carries
 * UTF-8 bytes.
 */
#include "drill/builtin_drills.h"

namespace kavix {
namespace {

// The text exactly as it is written to drills.cfg. The first line is the marker a first-version
// file lacks; see the migration in drills_file.cpp.
constexpr std::string_view kBuiltinDrills = R"KAVIX(# Kavix drills v2
#
# Every drill in the app comes from this file. Edit a drill or add one of your own, then save:
# the change is picked up while Kavix runs, with no restart and no rebuild. Delete the file to get the defaults back.
#
# [Drill name] starts a drill. The order here is the order in the app;
# the first drill is the ranked one on the Play page.
# skill    = Clicking | Tracking | Switching | Reaction | Precision | Movement
# level    = 1 to 3, the difficulty pips on the card
# desc     = one line about the drill
# mode     = click   shoot targets
#            track   keep your crosshair on them (scores per second on target)
#            react   targets show up after a random wait; you're timed
# time     = run length in seconds
# targets  = how many are up at once
# size     = target radius in metres (0.5 is a Voduderu ball at 10 m)
# distance = how far away the target wall is, in metres
# height   = metres above eye level for the middle of the spawn area
# spawn    = grid COLS ROWS GAP | box WIDTH HEIGHT | line WIDTH | column HEIGHT
#            ring RADIUS | center
#            spider WIDTH HEIGHT (center, then a flick out, then back to center)
# move     = none | strafe SPEED | wander SPEED | orbit SPEED | zigzag SPEED
#            bounce SPEED | jump SPEED | spiral SPEED (metres per second)
#            peek SPEED | jiggle SPEED (slide out from behind a wall; turns on cover)
# hp       = track mode: seconds on target to kill one (0 = it never dies)
# life     = seconds before a target leaves on its own and costs you a miss (0 = never)
# shrink   = seconds for a target to shrink to nothing (it leaves when it's gone)
# wave     = 1: kill the whole set before the next set comes in
# cover    = 1: walls either side of the spawn area that block shots
# delay    = MIN MAX seconds before each target shows up (react mode)
# cue      = none | color | sound. react mode: the target shows up grey and you wait
#            for it to turn orange (color) or for a beep (sound). Shooting early costs you.
# decoys   = grey targets that cost points if you shoot them
# strafe   = your own A/D move speed in metres per second (0 = you stand still)
# still    = 1: shots only count when you've (nearly) stopped moving
# jump     = 1: Space jumps               crouch   = 1: Ctrl (or C) crouches
# hit / miss / bonus = points per kill / per missed shot / max speed bonus per kill
# rate     = track mode: points per second on target
# color    = target colour as hex (ff6a1f is Kavix orange)
# preview  = card animation: 0 grid, 1 track, 2 flick, 3 precision, 4 reaction, 5 strafe


# ───────── Clicking ─────────

[Voduderu]
skill    = Clicking
level    = 1
desc     = Three targets stay up the whole time. Hit one and a new one pops in.
targets  = 3
size     = 0.5
spawn    = grid 3 3 1.75
preview  = 0

[Hub Flick]
skill    = Clicking
level    = 1
desc     = Hit the middle, flick out, come back. Over and over.
size     = 0.42
spawn    = spider 9 4.2
preview  = 2

[Wide Flick]
skill    = Clicking
level    = 2
desc     = One target anywhere on a wide wall. It leaves if you take too long.
size     = 0.45
spawn    = box 14 5
life     = 1.6
preview  = 2

[Micro Pop]
skill    = Clicking
level    = 3
desc     = Tiny targets packed close together. Slow down and land each one.
targets  = 3
size     = 0.2
spawn    = box 3 1.8
preview  = 3

[Strafe Tap]
skill    = Clicking
level    = 2
desc     = Two targets strafing side to side. Tap them, don't chase them.
targets  = 2
size     = 0.42
spawn    = box 9 3.4
move     = strafe 2.4
preview  = 5

[Quad Tap]
skill    = Clicking
level    = 1
desc     = Four targets in a square. Clear all four and they come back.
targets  = 4
size     = 0.5
spawn    = grid 2 2 2.4
wave     = 1
preview  = 0

[Long Flick]
skill    = Clicking
level    = 2
desc     = Far wall, big spread. Small on screen, long way to travel.
distance = 22
size     = 0.6
spawn    = box 16 6
life     = 2
preview  = 2

[Vertical Pop]
skill    = Clicking
level    = 2
desc     = Targets stacked in one column. All the work is up and down.
targets  = 2
size     = 0.45
spawn    = column 5
preview  = 2

[Ladder Clicks]
skill    = Clicking
level    = 2
desc     = Five rungs, two targets. Climb up and down the ladder.
targets  = 2
size     = 0.4
spawn    = grid 1 5 1.25
preview  = 0

[Corner Flicks]
skill    = Clicking
level    = 2
desc     = One target, always in a different corner.
size     = 0.45
height   = 0.6
spawn    = grid 2 2 5
preview  = 2

[Ring Pop]
skill    = Clicking
level    = 1
desc     = Targets on a circle around your crosshair. Short, even flicks.
targets  = 3
size     = 0.45
spawn    = ring 2.6
preview  = 0

[Shrink Pop]
skill    = Clicking
level    = 3
desc     = Targets start big and shrink away. Hit them before they're gone.
targets  = 3
size     = 0.55
spawn    = box 7 3.4
shrink   = 1.4
preview  = 3

[Burst Pairs]
skill    = Clicking
level    = 2
desc     = Two at a time. Kill both and the next pair shows up.
targets  = 2
size     = 0.45
spawn    = box 8 3.6
wave     = 1
preview  = 2

[Edge Taps]
skill    = Clicking
level    = 3
desc     = Far left, far right, back and forth. Quick, and they don't wait.
size     = 0.38
spawn    = grid 2 1 15
life     = 1.4
preview  = 2


# ───────── Tracking ─────────

[Smooth Strafe]
skill    = Tracking
level    = 1
desc     = One target strafing left and right. Stay on it.
mode     = track
size     = 0.55
spawn    = line 9
move     = strafe 2.4
preview  = 5

[Air Float]
skill    = Tracking
level    = 2
desc     = A target drifting around up high. Keep your aim up there with it.
mode     = track
size     = 0.5
height   = 2.2
spawn    = box 7 2.4
move     = wander 2
preview  = 1

[Close Quarters]
skill    = Tracking
level    = 3
desc     = Big target, right in your face, moving fast.
mode     = track
size     = 0.8
distance = 5
spawn    = box 4.5 2.2
move     = wander 4.5
preview  = 1

[Micro Track]
skill    = Tracking
level    = 3
desc     = A tiny target drifting slowly. Small, careful corrections.
mode     = track
size     = 0.22
spawn    = box 5 2.4
move     = wander 1.8
preview  = 1

[Reactive Track]
skill    = Tracking
level    = 2
desc     = A target that strafes like a player, with sudden direction changes.
mode     = track
size     = 0.5
spawn    = line 8
move     = strafe 4.2
preview  = 5

[Orbit]
skill    = Tracking
level    = 1
desc     = One target circling round and round. Smooth and steady.
mode     = track
size     = 0.5
spawn    = box 5 3
move     = orbit 3.2
preview  = 1

[Zigzag]
skill    = Tracking
level    = 2
desc     = It moves on the diagonal and keeps cutting back the other way.
mode     = track
size     = 0.5
spawn    = box 8 2.6
move     = zigzag 3.4
preview  = 1

[Jumper]
skill    = Tracking
level    = 2
desc     = A strafing target that hops. Watch for the jump.
mode     = track
size     = 0.5
spawn    = box 8 1.4
move     = jump 3
preview  = 5

[Ground Strafe]
skill    = Tracking
level    = 1
desc     = A low strafing target at body height. Keep your crosshair level.
mode     = track
size     = 0.55
height   = -0.6
spawn    = line 9
move     = strafe 3
preview  = 5

[Long Strafe]
skill    = Tracking
level    = 2
desc     = A strafing target way out at 22 metres. Tiny moves only.
mode     = track
size     = 0.6
distance = 22
spawn    = line 14
move     = strafe 4.5
preview  = 5

[Bounce Track]
skill    = Tracking
level    = 2
desc     = It flies in straight lines and bounces off the edges.
mode     = track
size     = 0.5
spawn    = box 8 3.2
move     = bounce 3.4
preview  = 1

[Spiral]
skill    = Tracking
level    = 3
desc     = Circles that keep getting wider and tighter. Speeds up as it closes in.
mode     = track
size     = 0.45
spawn    = box 6 3.4
move     = spiral 4.2
preview  = 1


# ───────── Switching ─────────

[Trio Switch]
skill    = Switching
level    = 1
desc     = Three moving targets. Track one down, then swap to the next.
mode     = track
targets  = 3
size     = 0.5
spawn    = box 7.5 3.2
move     = wander 1.6
hp       = 0.8
rate     = 60
hit      = 150
preview  = 2

[Strafe Switch]
skill    = Switching
level    = 2
desc     = Two strafing targets. Kill one, snap to the other.
targets  = 2
size     = 0.42
spawn    = box 9 3.6
move     = strafe 1.6
preview  = 2

[Quad Switch]
skill    = Switching
level    = 2
desc     = Four drifting targets. Burn each one down and move on.
mode     = track
targets  = 4
size     = 0.48
spawn    = box 9 3.4
move     = wander 1.4
hp       = 0.6
rate     = 60
hit      = 150
preview  = 2

[Wide Switch]
skill    = Switching
level    = 2
desc     = Three targets spread right across the wall. Big swaps between kills.
targets  = 3
size     = 0.45
spawn    = box 15 3.6
move     = wander 1.2
preview  = 2

[Chain Switch]
skill    = Switching
level    = 2
desc     = Three strafers on one line. Quick kills, quick swaps.
mode     = track
targets  = 3
size     = 0.48
spawn    = line 12
move     = strafe 2
hp       = 0.4
rate     = 60
hit      = 120
preview  = 2

[Bot Swap]
skill    = Switching
level    = 3
desc     = Three bots strafing and hopping. Track one down, swap, repeat.
mode     = track
targets  = 3
size     = 0.5
spawn    = box 10 1.4
move     = jump 3
hp       = 0.9
rate     = 60
hit      = 180
preview  = 2

[Five Point]
skill    = Switching
level    = 1
desc     = Five spots in a row, three targets up. Learn the spots, then speed up.
targets  = 3
size     = 0.48
spawn    = grid 5 1 2.6
preview  = 0

[Split Switch]
skill    = Switching
level    = 2
desc     = Two targets, far apart. Kill both and they come back somewhere else.
targets  = 2
size     = 0.45
spawn    = box 13 3
wave     = 1
preview  = 2

[Vertical Switch]
skill    = Switching
level    = 2
desc     = Three targets stacked up and down a narrow strip. Swap vertically.
mode     = track
targets  = 3
size     = 0.45
spawn    = box 1.6 4.6
move     = wander 1.4
hp       = 0.6
rate     = 60
hit      = 150
preview  = 2

[Burst Switch]
skill    = Switching
level    = 3
desc     = Three at a time and they don't hang around. Clear the set fast.
targets  = 3
size     = 0.4
spawn    = box 10 3.6
wave     = 1
life     = 2
preview  = 2


# ───────── Reaction ─────────

[Reflex Snap]
skill    = Reaction
level    = 1
desc     = Wait for it. A target pops up and you shoot as fast as you can.
mode     = react
time     = 45
size     = 0.5
spawn    = box 4 2
delay    = 0.6 1.8
bonus    = 100
preview  = 4

[Peek React]
skill    = Reaction
level    = 2
desc     = Someone peeks out from behind a wall. Shoot before they duck back.
mode     = react
time     = 45
size     = 0.45
spawn    = line 3.2
move     = peek 9
life     = 0.9
delay    = 0.6 1.8
bonus    = 100
preview  = 4

[Flash Target]
skill    = Reaction
level    = 3
desc     = Targets flash up for under half a second. Blink and it's gone.
mode     = react
time     = 45
size     = 0.45
spawn    = box 8 3.4
delay    = 0.5 1.6
life     = 0.45
bonus    = 120
preview  = 4

[Color Shift]
skill    = Reaction
level    = 2
desc     = The target sits there grey. The moment it turns orange, shoot.
mode     = react
time     = 45
size     = 0.5
spawn    = box 6 2.8
cue      = color
delay    = 0.8 2.4
bonus    = 100
preview  = 4

[Go / No-Go]
skill    = Reaction
level    = 2
desc     = Orange means shoot. Grey means don't.
mode     = react
time     = 45
size     = 0.5
spawn    = box 5 2.4
delay    = 0.5 1.6
decoys   = 1
bonus    = 100
preview  = 4

[Sound Cue]
skill    = Reaction
level    = 2
desc     = The target is already there. Shoot when you hear the beep, not before.
mode     = react
time     = 45
size     = 0.5
spawn    = box 5 2.4
cue      = sound
delay    = 0.8 2.6
bonus    = 100
preview  = 4

[Dual Peek]
skill    = Reaction
level    = 3
desc     = Two of them peeking from both walls. Fast peeks, short looks.
mode     = react
time     = 45
targets  = 2
size     = 0.42
spawn    = line 3.4
move     = peek 10
life     = 0.8
delay    = 0.5 1.6
bonus    = 120
preview  = 4

[Delay Hold]
skill    = Reaction
level    = 1
desc     = Long, random waits in the middle of the screen. Hold still and don't flinch.
mode     = react
time     = 45
size     = 0.55
spawn    = center
delay    = 1.5 4
bonus    = 100
preview  = 4

[Snap Reset]
skill    = Reaction
level    = 2
desc     = Middle, then out, then back to the middle. Each one on a random wait.
mode     = react
time     = 45
size     = 0.45
spawn    = spider 8 3.6
delay    = 0.4 1.4
bonus    = 100
preview  = 4


# ───────── Precision ─────────

[Head Tap]
skill    = Precision
level    = 2
desc     = Two small targets at head height. They leave if you wait too long.
targets  = 2
size     = 0.22
spawn    = line 8
life     = 1.6
preview  = 3

[Pinpoint]
skill    = Precision
level    = 3
desc     = One very small target. Every miss hurts.
size     = 0.13
spawn    = box 5 2.8
miss     = -100
preview  = 3

[Micro Hold]
skill    = Precision
level    = 2
desc     = Track a tiny, slow target. Keep your hand loose.
mode     = track
size     = 0.2
spawn    = box 3 1.6
move     = wander 0.8
preview  = 1

[One Pixel]
skill    = Precision
level    = 3
desc     = The smallest target in the app. Take your time, every miss costs 100.
size     = 0.07
spawn    = box 3 1.6
miss     = -100
preview  = 3

[Tiny Flick]
skill    = Precision
level    = 2
desc     = Small targets anywhere on a big wall. Flick and land it.
size     = 0.18
spawn    = box 10 4
preview  = 3

[Head Line]
skill    = Precision
level    = 1
desc     = Targets only spawn on one line at head height. Keep your crosshair there.
size     = 0.28
spawn    = line 10
preview  = 2

[Steady Hold]
skill    = Precision
level    = 1
desc     = A small target that barely moves. Stay right on it.
mode     = track
size     = 0.32
spawn    = box 3 1.4
move     = wander 0.6
preview  = 1

[Long Range]
skill    = Precision
level    = 2
desc     = Two targets at 30 metres. They look tiny, but they're not that small.
targets  = 2
size     = 0.45
distance = 30
spawn    = box 12 4
preview  = 3

[Needle]
skill    = Precision
level    = 3
desc     = Two needle-thin targets 14 metres out. Slow is fine.
targets  = 2
size     = 0.1
distance = 14
spawn    = box 4 2.2
preview  = 3

[Micro Ladder]
skill    = Precision
level    = 3
desc     = Six tight rungs, tiny targets. Step up and down without overshooting.
targets  = 2
size     = 0.16
spawn    = grid 1 6 0.7
preview  = 3


# ───────── Movement ─────────

[Counter-Strafe]
skill    = Movement
level    = 2
desc     = Strafe with A and D, tap the other key to stop, then shoot. Moving shots miss.
targets  = 2
size     = 0.42
spawn    = box 9 3
strafe   = 5
still    = 1
preview  = 5

[Strafe Peek]
skill    = Movement
level    = 2
desc     = Strafe out, stop, and hit them while they peek. Moving shots miss.
size     = 0.45
spawn    = line 3
move     = peek 5
life     = 1.4
strafe   = 4.5
still    = 1
preview  = 5

[Jiggle Peek]
skill    = Movement
level    = 2
desc     = They jiggle in and out from behind the walls. Stop and catch them out.
targets  = 2
size     = 0.42
spawn    = line 3
move     = jiggle 4.5
strafe   = 4.5
still    = 1
preview  = 5

[Crouch Tap]
skill    = Movement
level    = 1
desc     = Low targets. Strafe, crouch with Ctrl, stop, tap.
size     = 0.36
height   = -0.4
spawn    = box 7 1.6
strafe   = 4.5
crouch   = 1
still    = 1
preview  = 5

[Air Strafe]
skill    = Movement
level    = 3
desc     = Jump and strafe while two targets strafe too. Hit them on the move.
targets  = 2
size     = 0.45
spawn    = box 8 3
move     = strafe 2
strafe   = 5.5
jump     = 1
preview  = 5

[Wide Swing]
skill    = Movement
level    = 2
desc     = Targets anywhere on a wide wall. Swing over, stop dead, shoot.
size     = 0.45
spawn    = box 14 3
life     = 1.8
strafe   = 5.5
still    = 1
preview  = 5

[Shoulder Peek]
skill    = Movement
level    = 1
desc     = Short peeks from behind the walls. Line up the gap and wait for them.
size     = 0.48
spawn    = line 3
move     = peek 6
life     = 1
strafe   = 4.5
preview  = 5

[Strafe Track]
skill    = Movement
level    = 3
desc     = You strafe, it strafes. Stay on it the whole time.
mode     = track
size     = 0.45
spawn    = line 8
move     = strafe 3.6
strafe   = 5
preview  = 5

[Hop Track]
skill    = Movement
level    = 3
desc     = A hopping target, and you can jump too. Keep your crosshair on it.
mode     = track
size     = 0.5
spawn    = box 8 1.4
move     = jump 3
strafe   = 5
jump     = 1
preview  = 5
)KAVIX";

}  // namespace

// The view points into a literal with static storage, so it stays valid for the whole program and
// callers may keep it. Its size does not include a terminating null.
std::string_view builtin_drills_text() { return kBuiltinDrills; }

}  // namespace kavix
