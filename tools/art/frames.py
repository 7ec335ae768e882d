"""The art source list: every sprite frame, the sheet it goes to, its size and
the drawing that makes it.  Sizes are chosen to fit the layout numbers of the
design (see README.md)."""
from artlib import characters as ch, items as it, ui, effects as fx
from artlib.draw import hexc

FRAMES = []          # (sheet, name, w, h, draw(ctx, w, h))


def add(sheet, name, w, h, fn):
    FRAMES.append((sheet, name, int(w), int(h), fn))


# ------------------------------------------------------------------ loading.plist
for i in range(1, 9):
    add("loading", "loading%d.png" % i, 64, 64, lambda c, w, h, i=i: ui.loading_frame(c, w, h, i - 1))

# ------------------------------------------------------------------ texture.plist: menu, HUD, dialogs
T = "texture"
add(T, "title.png", 260, 124, ui.title)
add(T, "outghost.png", 240, 220, ui.outghost)
add(T, "frameLevel.png", 491, 400, ui.frame_level)
add(T, "btnLevel1.png", 63, 72, lambda c, w, h: ui.level_button(c, w, h, "on"))
add(T, "btnLevelOff.png", 63, 72, lambda c, w, h: ui.level_button(c, w, h, "pressed"))
add(T, "btnLock.png", 63, 72, lambda c, w, h: ui.level_button(c, w, h, "lock"))
# level stars: 19 units apart under the button, so each is drawn inside a circle narrower than that
add(T, "star1.png", 18, 18, lambda c, w, h: ui.star_icon(c, w, h, True))
add(T, "star2.png", 18, 18, lambda c, w, h: ui.star_icon(c, w, h, False))
add(T, "sliceOn.png", 16, 16, lambda c, w, h: ui.slice_dot(c, w, h, True))
add(T, "sliceOff.png", 16, 16, lambda c, w, h: ui.slice_dot(c, w, h, False))
add(T, "right1.png", 38, 58, lambda c, w, h: ui.arrow_button(c, w, h, False))
add(T, "right2.png", 38, 58, lambda c, w, h: ui.arrow_button(c, w, h, True))
for base, (size, color, icon) in ui.ROUND_BUTTONS.items():
    add(T, base + "1.png", size, size, lambda c, w, h, col=color, ic=icon: ui.draw_round(c, w, h, col, ic, False))
    add(T, base + "2.png", size, size, lambda c, w, h, col=color, ic=icon: ui.draw_round(c, w, h, col, ic, True))
# play again: the normal picture is the one ending in 2
add(T, "btnIcResume2.png", 64, 64, lambda c, w, h: ui.draw_round(c, w, h, ui.BLUE, ui.icon_replay, False))
add(T, "btnIcResume.png", 64, 64, lambda c, w, h: ui.draw_round(c, w, h, ui.BLUE, ui.icon_replay, True))
for k, pressed in ((1, False), (2, True)):
    add(T, "btnContinue%d.png" % k, 64, 64,
        lambda c, w, h, p=pressed: ui.draw_round(c, w, h, ui.RED, ui.icon_continue, p))
m = 2 * ui.FOCUS_MARGIN
for name, (bw, bh), shape in (("focusRound.png", (64, 64), ui.round_outline),
                              ("focusLevel.png", (63, 72), ui.level_outline),
                              ("focusWide.png", (220, 68), ui.pill_outline),
                              ("focusArrow.png", (38, 58), ui.arrow_outline)):
    add(T, name, bw + m, bh + m, lambda c, w, h, sh=shape: ui.focus_glow(c, w, h, sh))
add(T, "frameLife.png", 86, 80, lambda c, w, h: ui.hud_frame(c, w, h, "life"))
add(T, "frameGold.png", 118, 80, lambda c, w, h: ui.hud_frame(c, w, h, "gold"))
add(T, "frameKey.png", 92, 80, lambda c, w, h: ui.hud_frame(c, w, h, "key"))
# a chest's place in the HUD before it is emptied (the emptied chest's icon at half size)
add(T, "chestSlot.png", 28, 26, it.chest_slot)
add(T, "btnUp.png", 90, 90, ui.up_button)
add(T, "btnPause.png", 60, 60, ui.pause_button)
add(T, "frameCompleted.png", 458, 420, ui.frame_completed)
add(T, "icstar1.png", 84, 80, lambda c, w, h: ui.star_icon(c, w, h, True))
add(T, "icstar2.png", 84, 80, lambda c, w, h: ui.star_icon(c, w, h, False))
add(T, "framePause.png", 300, 420, ui.frame_pause)
for base, label, color, icon in (("btnRestart", "RESTART", ui.ORANGE, ui.icon_replay),
                                 ("btnResume", "RESUME", ui.GREEN, ui.icon_play),
                                 ("btnMain", "MENU", ui.BLUE, ui.icon_menu),
                                 ("btnExit", "EXIT", ui.RED, ui.icon_exit)):
    for k, pressed in ((1, False), (2, True)):
        add(T, "%s%d.png" % (base, k), 220, 68,
            lambda c, w, h, l=label, col=color, ic=icon, p=pressed: ui.pill_button(c, w, h, col, l, p, ic))

# ------------------------------------------------------------------ objects.plist: characters and level objects
O = "objects"
add(O, "ghost1.png", 50, 70, lambda c, w, h: ch.draw_ghost(c, 0, 0, w, h, phase=0.0))
add(O, "ghost2.png", 50, 70, lambda c, w, h: ch.draw_ghost(c, 0, 1, w, h - 1, phase=1.6, arm=0.35))
for name, ((w0, h0), fn) in ch.MONSTERS.items():
    add(O, name + "1.png", w0, h0, lambda c, w, h, f=fn: f(c, w, h, 0))
    add(O, name + "2.png", w0, h0, lambda c, w, h, f=fn: f(c, w, h, 1))

    def death(c, w, h, f=fn):
        ch.upside(c, w, h)
        f(c, w, h, 0, dead=True)
    add(O, name + "Death.png", w0, h0, death)
add(O, "snailShell.png", 40, 36, lambda c, w, h: ch.snail(c, w, h, 0, shell_only=True))
for i in range(1, 6):
    add(O, "coin%d.png" % i, 32, 32, lambda c, w, h, i=i: it.coin(c, w, h, i - 1))
add(O, "key.png", 30, 46, it.key)
add(O, "chestLock.png", 56, 46, lambda c, w, h: it.chest(c, w, h, False))
add(O, "checkGold.png", 56, 50, lambda c, w, h: it.chest(c, w, h, True))
# a sign (item 10) and its text bubble: two ends (the right one mirrored), a stretched middle, a tail
add(O, "sign.png", 56, 64, it.sign)
add(O, "bubbleEnd.png", 16, 64, it.bubble_end)
add(O, "bubbleMiddle.png", 8, 64, it.bubble_middle)
add(O, "bubbleTail.png", 22, 14, it.bubble_tail)
# an opened chest's progress bar: the fill is scaled along x over the chest's passes
add(O, "progressBack.png", 52, 12, it.progress_back)
add(O, "progressFill.png", 46, 6, it.progress_fill)
# checkpoint boards: "img" = "checkpoint" or "flag" (pictures "%s1.png", "%s2.png")
add(O, "checkpoint1.png", 44, 92, lambda c, w, h: it.checkpoint(c, w, h, False, hexc("#aab2bd"), hexc("#4cc94c")))
add(O, "checkpoint2.png", 44, 92, lambda c, w, h: it.checkpoint(c, w, h, True, hexc("#aab2bd"), hexc("#4cc94c")))
add(O, "flag1.png", 44, 92, lambda c, w, h: it.checkpoint(c, w, h, False, hexc("#ff5a4e"), hexc("#3aa7ff")))
add(O, "flag2.png", 44, 92, lambda c, w, h: it.checkpoint(c, w, h, True, hexc("#ff5a4e"), hexc("#3aa7ff")))
# finish pictures ("img" of the finish item)
add(O, "finish.png", 96, 128, it.finish)
add(O, "finishDoor.png", 72, 104, it.finish_door)
add(O, "springUp.png", 70, 40, lambda c, w, h: it.spring(c, w, h, False))
add(O, "springDown.png", 70, 40, lambda c, w, h: it.spring(c, w, h, True))
for letter, name in (("M", "skillMagnet.png"), ("F", "skillFast.png"), ("N", "skillNonstop.png")):
    sw, sh, _ = it.skill_layout(letter)
    add(O, name, sw, sh, lambda c, w, h, l=letter: it.skill(c, w, h, l))
# guns ("name" of a gun item)
add(O, "gun.png", 84, 44, lambda c, w, h: it.gun(c, w, h, hexc("#5a6475"), hexc("#ffcf3a")))
add(O, "cannon.png", 84, 44, lambda c, w, h: it.gun(c, w, h, hexc("#b8763e"), hexc("#3a3f4f")))
# spinning hazards ("name" of a spinner item): 70 x 70, the body is a circle of radius 35
add(O, "saw.png", 70, 70, it.saw)
add(O, "spikeBall.png", 70, 70, it.spike_ball)
add(O, "fireWheel.png", 70, 70, it.fire_wheel)
# elevators ("name" of an elevators object)
add(O, "elevator.png", 128, 26, lambda c, w, h: it.elevator(c, w, h, "metal"))
add(O, "elevatorWood.png", 96, 26, lambda c, w, h: it.elevator(c, w, h, "wood"))
add(O, "elevatorStone.png", 160, 30, lambda c, w, h: it.elevator(c, w, h, "stone"))
# bricks ("img" of a bricks object) and the used-up coin brick
for b in it.BRICKS:
    add(O, b + ".png", *it.BRICK_SIZE, lambda c, w, h, k=b: it.brick(c, w, h, k))
add(O, "rock.png", *it.BRICK_SIZE, lambda c, w, h: it.brick(c, w, h, "rock"))
# decorations ("name" of a drash object)
for d, (dw, dh) in it.DECORATIONS.items():
    add(O, d + ".png", dw, dh, lambda c, w, h, k=d: it.deco(c, w, h, k))

# ------------------------------------------------------------------ effects.plist
E = "effects"
for i in range(1, 21):
    add(E, "twinkle%d.png" % i, 64, 64, lambda c, w, h, i=i: fx.twinkle(c, w, h, i - 1))
for i in range(1, 6):
    add(E, "ex%d.png" % i, 84, 84, lambda c, w, h, i=i: fx.explosion(c, w, h, i - 1))
for i in range(1, 11):
    add(E, "s%d.png" % i, 64, 64, lambda c, w, h, i=i: fx.smoke(c, w, h, i - 1))
for i in range(1, 15):
    add(E, "exghost%d.png" % i, 100, 100, lambda c, w, h, i=i: fx.ghost_burst(c, w, h, i - 1))
for i in range(1, 22):
    add(E, "exland%d.png" % i, 56, 64, lambda c, w, h, i=i: fx.land_puff(c, w, h, i - 1))
for i in range(1, 4):
    add(E, "fire%d.png" % i, 40, 20, lambda c, w, h, i=i: fx.fireball(c, w, h, i - 1))

SHEETS = ["loading", "texture", "objects", "effects"]

# Names a level map may use, by the property that names them (for README.md and the designer).
MAP_NAMES = {
    "bricks img": [b + ".png" for b in it.BRICKS] + ["rock.png"],
    "checkpoint img (base name; pictures base1.png, base2.png)": ["checkpoint", "flag"],
    "finish img": ["finish.png", "finishDoor.png"],
    "gun name": ["gun.png", "cannon.png"],
    "spinner name": ["saw.png", "spikeBall.png", "fireWheel.png"],
    "elevators name": ["elevator.png", "elevatorWood.png", "elevatorStone.png"],
    "drash name (decorations)": [d + ".png" for d in it.DECORATIONS],
    "obstacles name (monsters)": list(ch.MONSTERS),
}
