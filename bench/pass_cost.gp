# The board pass's cost against the number of boards, qwkconv and each floor:
# time on the clock and CPU time, the medians of bench/run.sh.
#
#   gnuplot -e "data='FILE'; columns=N; picture='OUT.svg'" bench/pass_cost.gp
#
# FILE holds two blocks, as bench_driver --plot-data writes them: time on the
# clock, then CPU time; each a row of names, then a row a board count of N
# columns (the count, then one median a program).

set terminal svg size 960,420 dynamic noenhanced font "DejaVu Sans,12" background "#ffffff"
set output picture
set encoding utf8
set datafile commentschars "#"
set key autotitle columnheader
set logscale xy
set xtics ("1,000" 1000, "10,000" 10000, "65,536" 65536)
set format y "%g"
set grid xtics ytics mytics lc rgb "#dddddd"
set xlabel "boards"
set ylabel "ms"
set key top left Left reverse samplen 2 spacing 1.1 font ",10"
# qwkconv thick and dark, the floors in their own colours.
set style line 1 lc rgb "#000000" lw 3 pt 7 ps 0.8
set style line 2 lc rgb "#d62728" lw 2 pt 5 ps 0.7
set style line 3 lc rgb "#1f77b4" lw 1.5 pt 9 ps 0.7
set style line 4 lc rgb "#9467bd" lw 1.5 pt 11 ps 0.7
set style line 5 lc rgb "#2ca02c" lw 1.5 pt 13 ps 0.7

set multiplot layout 1,2
set title "Board pass: time on the clock"
plot for [i=2:columns] data index 0 using 1:i with linespoints ls (i - 1)
set title "Board pass: CPU time"
unset key
plot for [i=2:columns] data index 1 using 1:i with linespoints ls (i - 1)
unset multiplot
