#!/usr/bin/python3
# A camera clip both sides of the CPU benchmark send: a photograph of a person, the view drifting
# slowly over it as a hand-held camera does, with a camera's grain, as 4:2:0 YUV4MPEG2. The path
# closes on itself, so a player that loops the file shows no jump.
# usage: make_clip.py PHOTO OUT.y4m [frames]
import sys

import numpy as np
from skimage import io, transform

W, H, FPS = 1280, 720, 30
photo, out = sys.argv[1], sys.argv[2]
frames = int(sys.argv[3]) if len(sys.argv) > 3 else 60

rgb = io.imread(photo)[..., :3].astype(np.float32)
# Scaled once, a little larger than the frame, so the view has room to move.
side = int(W * 1.12)
big = transform.resize(rgb, (side, side), order=3, preserve_range=True, anti_aliasing=False)
# BT.601 limited range, as cameras deliver it.
r, g, b = big[..., 0], big[..., 1], big[..., 2]
y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255
u = 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255
v = 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255

rng = np.random.default_rng(7)
top0 = (side - H) // 3  # the face in the upper part of the picture
with open(out, 'wb') as f:
    f.write(f'YUV4MPEG2 W{W} H{H} F{FPS}:1 Ip A1:1 C420jpeg\n'.encode())
    for k in range(frames):
        t = 2 * np.pi * k / frames
        x0 = int(round((side - W) * (0.5 + 0.5 * np.sin(t))))
        y0 = int(round(top0 + (side - H - top0) * 0.25 * (1 - np.cos(t))))
        y0 -= y0 % 2
        x0 -= x0 % 2
        luma = y[y0:y0 + H, x0:x0 + W] + rng.normal(0, 1.5, (H, W))
        cu = u[y0:y0 + H, x0:x0 + W].reshape(H // 2, 2, W // 2, 2).mean(axis=(1, 3))
        cv = v[y0:y0 + H, x0:x0 + W].reshape(H // 2, 2, W // 2, 2).mean(axis=(1, 3))
        f.write(b'FRAME\n')
        for plane in (luma, cu, cv):
            f.write(np.clip(np.rint(plane), 0, 255).astype(np.uint8).tobytes())
