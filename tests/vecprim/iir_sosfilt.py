"""Reference outputs of biquad cascades for the IIR tests.

Reads whitespace-separated numbers from the file named first: the number of cases, then per
case the section count S, the sample count N, 6*S coefficients (b0 b1 b2 a0 a1 a2 per
section, any a0 other than 0) and N input samples. Writes, to the file named second, the N outputs of
scipy.signal.sosfilt (zero initial state) of each case, one per line, with 17 digits.
"""

import sys

import numpy as np
from scipy import signal


def main():
    values = iter(open(sys.argv[1]).read().split())
    cases = int(next(values))
    with open(sys.argv[2], "w") as out:
        for _ in range(cases):
            sections = int(next(values))
            count = int(next(values))
            sos = np.array([float(next(values)) for _ in range(6 * sections)]).reshape(sections, 6)
            sos = sos / sos[:, 3:4]  # sosfilt wants a0 = 1
            x = np.array([float(next(values)) for _ in range(count)])
            for y in signal.sosfilt(sos, x):
                out.write("%.17g\n" % y)


if __name__ == "__main__":
    main()
