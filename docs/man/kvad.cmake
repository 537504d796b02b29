# The parts of kvad's manual page that are its own; docs/man/page.1.in
# holds the rest, which both programs share.
set(SUMMARY "minimum search and Simpson integration of a test function")
set(DESCRIPTION [=[
.B kvad
studies f(x, k) = (x \- k)*(x\(ha2)\(ha(1/3) on [0, k] for k = 2, 4, 6 and 8.
For each k it searches a grid of 100 steps over the interval for the
minimum of f and writes the abscissa found; it integrates f from 0 to that
abscissa by the composite Simpson rule with 100 and with 200 subintervals,
refines the two results by the Runge rule and writes one line with k and the
refined integral.
A closing line ends the run: nine lines in all.]=])
set(EXAMPLE [=[
Its first two lines are the abscissa of the minimum for k = 2,
7.999998E\-001, and the line for k = 2, which says in Russian
\(lqinterval from 0 to 2, integral\(rq and ends in \-.62047.]=])
set(OTHER ekst)
