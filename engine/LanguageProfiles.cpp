/*
 * Supplies the evidence GuessLanguage weighs when a text's script alone does not settle its
 * language: common words, marking letters and letter patterns, each tied to a mask of the profiles
 * it speaks for. The tables are constants; the word lists alone are turned into a hash map, at the
 * first call of Words, while letters and patterns are handed out as views of the tables
 * themselves. The scoring code looks up a word or letter, takes its mask and weight, and divides
 * the weight by FamilyCount of that mask, so close relatives do not weaken each other's evidence.
 * FamilyOf then keeps a relative from counting as the winner's rival, and LanguageOf turns the
 * winning profile into the language reported. The family list is shared by both family functions,
 * so a change to it alters the weights and the choice together.
 */
#include "LanguageProfiles.h"

#include <algorithm>
#include <array>
#include <bit>

namespace language_profiles {

namespace {

// Each language's commonest words, lower case, separated by spaces. A word several languages
// share belongs to each of them.
struct TWordList {
    // Every word of the row counts for all the profiles set here. One profile may have several
    // rows: Portugal's Portuguese takes the words common to both varieties from one row and its
    // own from another, and Words merges them.
    TMask Profiles;
    // A view of a string literal, which lives as long as the process, so nothing is copied until
    // Words builds its keys. A literal split over several source lines needs a space at the end of
    // each piece, or the last word of one and the first of the next join into a word that no text
    // contains.
    std::u16string_view Words;
};

// Evaluated at compile time for the tables below, by setting one bit for each profile. Naming a
// profile twice changes nothing, and an empty list would give 0, a mask that no table entry may
// have: FamilyCount would answer 0 for it, and the scorer divides by that answer.
constexpr TMask Shared(std::initializer_list<TProfile> profiles) {
    TMask m = 0;
    for (const TProfile p : profiles) m |= Bit(p);
    return m;
}

// This mask and DaNo, CsSk and HrSr are the pairs that Families lists. Choose recognises the
// Portuguese and the Croatian and Serbian pair by comparing the whole mask, so adding a third
// profile to either would silently switch off the special choice made for it.
constexpr TMask Pt = Shared({PtBr, PtPt});
// A shorthand for the tables and not a family: Swedish stays a rival of Danish and Norwegian, and
// a text must be told from it by the full margin. Evidence with this mask is split in two, one
// share for Swedish and one for the Danish and Norwegian pair, so the letter å with its weight of
// 1.5 adds 0.75 to each of the three.
constexpr TMask Scandinavian = Shared({Sv, Da, No});
constexpr TMask DaNo = Shared({Da, No});
constexpr TMask CsSk = Shared({Cs, Sk});
constexpr TMask HrSr = Shared({Hr, Sr});

// The order of the rows does not matter, since Words joins the masks of a word found in several.
// To tell two relatives apart a word must therefore stand in the list of one of them only:
// "mjesto" is a sign of Croatian because the shared Croatian and Serbian row lacks it, and adding
// it there would make it count equally for both. Words must be written as GuessLanguage cuts them,
// in small letters and broken at apostrophes, which is why pieces such as "qu", "aujourd" and
// "dell" are listed.
constexpr TWordList WordLists[] = {
    {Bit(En), u"the and of to is in that it was for on are with as his they be at this have from or had by not but "
         u"what were we when your can said there an which she do their if will would has been who its my you he i "
         u"our them these than some could about into does did should her him how why where all after before very "
         u"just one more out up any no so then only also because over under until while am"},
    {Bit(De), u"der die das und ist nicht ein eine einen einem einer zu den dem des mit sich auf für im von auch es "
         u"werden wird aus er sie nach bei um noch wie über zum zur oder aber vor sind war hat haben wir ich du ihr "
         u"kann nur wenn dass daß schon sehr ihnen wo mein meine sein seine kein keine dieser diese dieses heute "
         u"immer hier jetzt man mich dich uns euch gibt bin bist habe hatte wurde unter zwischen weil doch mehr viel "
         u"gut ja nein was wer am seinem ihrem ihre ihren vom beim ins dann denn also etwas nichts alle alles so bis "
         u"ohne gegen durch wieder ganz"},
    {Bit(Fr), u"le la les de des du un une et est en que qui dans pour pas sur au aux ce cette ces il elle ils elles "
         u"nous vous je avec ne se sont par mais ou où était été être avoir plus son sa ses leur leurs très aussi "
         u"comme c l d qu j n s on mon ma mes notre votre tout tous toute avait ont fait peut sans sous chez entre "
         u"quand bien encore aujourd oui non y suis es sommes êtes ai as avons avez deux trois cet toujours jamais "
         u"rien alors après avant depuis pendant puis car donc ici moi toi lui eux a à quel quelle"},
    {Bit(Es), u"el la los las de del y que en un una es por con para no se lo su sus al como más pero este esta estos "
         u"estas son está están fue ha han hay muy también yo usted ellos ellas nosotros cuando donde sobre entre "
         u"todo todos porque me mi mis tu le les ya era eran ser estar tiene tienen hace sin hasta desde sí ni o nos "
         u"nuestro nuestra qué cómo dónde cuándo hoy aquí eso esto ese esa bien dos tres estoy soy nuestros "
         u"nuestras luego después antes siempre nunca a si cual cuál mucho mucha poco otro otra sea tan"},
    {Bit(It), u"il lo la gli le i di del della dei degli delle e è un una uno che in per non con si sono da al alla "
         u"allo ai nel nella nei ma anche come più questo questa questi ha hanno essere molto perché io noi voi loro "
         u"sul sulla ci mi ti suo sua suoi mio mia tutto tutti era erano stato stata fa ho hai abbiamo avete se "
         u"quando dove cosa oggi qui sempre ancora già sì o l dell all nell sull c due tre sei siamo tra fra dal "
         u"dalla dallo dai dagli dalle quale quanti finché dopo nostro nostra vostro quel quella prima poi solo mai "
         u"invece a sa ora po quindi niente nessuno"},
    {Bit(Pl), u"i w z na się nie to że jest do o jak a po ale co od za tak już dla są jego jej ich mnie mi ten ta te "
         u"tym tego tej który która które którzy było był była były być jestem jesteś jesteśmy tylko przez przy "
         u"bardzo może także też czy gdy kiedy gdzie dlaczego bo więc jeszcze teraz tu tutaj sobie siebie go mu ja "
         u"ty on ona ono my wy oni one nas was ze we pod nad przed między bez u aby żeby lub albo oraz ani można "
         u"trzeba wszystko wszyscy coś nic nigdy zawsze dzisiaj dziś jutro wczoraj ma mam mamy mają miał miała "
         u"będzie będę został została roku lat pan pani proszę dziękuję"},
    // Both varieties of Portuguese.
    {Pt, u"o a os as um uma uns umas de do da dos das em no na nos nas por pelo pela pelos pelas para com sem "
           u"que e é não se ao à aos às mas mais como foi ser ter tem têm está estão estava são era eu ele ela eles "
           u"elas nós tu seu sua seus suas meu minha nosso nossa isso isto este esta esse essa aquele aquela muito "
           u"muita muitos muitas também já ainda quando onde porque então até depois antes sempre nunca hoje aqui "
           u"ali lá há tinha foram fazer pode vai vou estou num numa lhe lhes me te nem ou sobre entre após só bem "
           u"bom boa obrigado obrigada sim mesmo todos todas tudo outro outra cada qual quem pouco"},
    // What Brazil writes where Portugal writes otherwise, and the other way round.
    {Bit(PtBr), u"você vocês ônibus fato fatos equipe trem banheiro celular tela usuário usuários arquivo arquivos "
           u"registro cadastro geladeira sorvete xícara esporte esportes contato conosco gente pra tá legal time "
           u"aeromoça moça grama planejamento bonde caminhão úmido baixar cachorro"},
    {Bit(PtPt), u"facto factos equipa autocarro comboio telemóvel ecrã utilizador utilizadores ficheiro ficheiros "
           u"registo frigorífico gelado chávena desporto desportos contacto connosco "
           u"miúdo miúdos rapariga raparigas sítio apanhar bica camião eléctrico húmido velhote descarregar"},
    {Bit(Nl), u"de het een en van in is dat op te zijn niet met voor die aan er om ook als bij maar of uit naar dan wat "
         u"nog wel geen door over ze zo hij zij ik je jij u we wij jullie mijn jouw haar ons onze hun dit deze was "
         u"waren werd worden wordt heeft hebben had kan kunnen moet moeten zal zullen zou zouden al nu hier daar "
         u"waar wanneer hoe waarom omdat want toen tot na tegen zonder onder tussen veel meer heel zeer alle alles "
         u"iets niets niemand iedereen altijd nooit vandaag morgen gisteren ja nee dank bedankt goed mee wil gaat "
         u"gaan komt komen"},
    {Bit(Cs), u"a je v se na to že s z do o k ve i jsem jsi jsme jste jsou byl byla bylo byli být není ale jak tak co "
         u"kde kdy proč který která které kteří jeho její jejich mi mě mne ti tě ho mu jí nás vás jim já ty on ona "
         u"ono my vy oni ten ta tento tato toto tady tam teď už ještě také taky jen jenom když protože nebo ani aby "
         u"by bych bychom pro při před za po od u bez mezi nad pod přes velmi moc hodně všechno všichni něco nic "
         u"nikdo vždy vždycky nikdy dnes zítra včera ano ne děkuji prosím dobrý dobře mám máme má mají bude budu "
         u"budeme může musí chci jako jaký čas"},
    {Bit(Sk), u"a je v sa na to že s z do o k vo i aj som si sme ste sú bol bola bolo boli byť nie ale ako tak čo kde "
         u"kedy prečo ktorý ktorá ktoré ktorí jeho jej ich mi ma mňa ti ťa ho mu nás vás im ja ty on ona ono my vy "
         u"oni ten tá tento táto toto tu tam teraz už ešte tiež len iba keď pretože lebo alebo ani aby by pre pri "
         u"pred za po od u bez medzi nad pod cez veľmi všetko všetci niečo nič nikto vždy nikdy dnes zajtra včera "
         u"áno ďakujem prosím dobrý dobre mám máme má majú bude budem budeme môže musí chcem aký čas"},
    {Bit(Sv), u"och i att det som en på är av för med till den har de inte om ett han men var jag sig från vi så kan "
         u"man när år säger hon under också efter eller nu sin där vid mot ska skulle kommer ut får finns vara hade "
         u"alla andra mycket än här då sedan över bara in blir upp även vad få två vill ha många hur mer går detta "
         u"nya gör mig dig oss er dem honom henne hans hennes deras min mitt mina din ditt dina vår vårt våra ja nej "
         u"tack hej dag idag imorgon igår alltid aldrig varför vem vilken vilket vilka någon något några ingen "
         u"inget inga kanske gärna fortfarande redan bli blev varit gick kom sa sade"},
    {Bit(Da), u"og i at det en den til er som på de med han af for ikke der var mig sig men et har om vi min havde ham "
         u"hun nu over da fra du ud sin dem os op man hans hvor eller hvad skal selv her alle vil blev kunne ind "
         u"når være dog noget ville jo deres efter ned skulle denne end dette mit også under have dig anden hende "
         u"mine alt meget sit sine mod disse hvis din nogle hos blive mange bliver hendes været jer sådan hvorfor "
         u"hvordan jeg ja nej tak godt dag år lidt kun igen altid aldrig fordi hvornår mere mest bare hvilken "
         u"hvilke nogen ingen intet gerne måske lige siger sagde gik kom kommer hjem blevet vores næste sidste fundet "
         u"mand manden vand tilbage uge ugen koldt vådt venligst hjælp mælk æg læste spørg arbejde arbejdet købe "
         u"købte køber"},
    {Bit(No), u"og i jeg det at en et den til er som på de med han av ikke der så var meg seg men har om vi min mitt "
         u"hadde ham hun nå over da ved fra du ut sin dem oss opp man kan hans hvor eller hva skal selv her alle vil "
         u"bli ble blitt kunne inn når være kom noen noe ville dere deres kun ja etter ned skulle denne for deg sine "
         u"sitt mot å hvorfor dette disse uten hvordan ingen din ditt blir samme hvilken hvilke sånn mellom vår "
         u"hver hvem hvis både bare enn fordi før mange også slik vært god godt hei takk nei dag år litt mye igjen "
         u"alltid aldri mer mest kanskje gjerne sier sa gikk kommer hjem hjemme fortsatt ennå veldig våre neste siste "
         u"funnet mann mannen vann tilbake uke uka kaldt vått hjelp melk egg leste spør arbeid arbeidet kjøpe "
         u"kjøpte kjøper"},
    {Bit(Fi), u"ja on ei se että oli hän ovat olen olet olemme ole mutta kun niin kuin myös jo tai vain nyt sitten jos "
         u"koska vaikka kanssa joka jonka mikä mitä missä mihin miksi miten kuka minä sinä me te he tämä tuo nämä "
         u"ne meidän teidän heidän hänen minun sinun sen niiden siitä siinä sitä tässä täällä siellä tänään "
         u"huomenna eilen aina koskaan kiitos kyllä hyvä hyvin paljon vähän enemmän kaikki jotain mitään ehkä vielä "
         u"jälkeen ennen aikana yli alla noin erittäin todella voi voin voit pitää täytyy olisi ollut olivat tulee "
         u"tuli sanoi vuonna vuotta"},
    {Bit(Tr), u"ve bir bu da de için ile çok ne o ben sen biz siz onlar var yok daha gibi kadar sonra önce ama fakat "
         u"veya ya şu her en mi mı mu mü değil olarak olan ki diye çünkü eğer nasıl neden niçin nerede zaman kim "
         u"hangi hiç şey şimdi bugün yarın dün burada orada evet hayır teşekkür teşekkürler lütfen iyi güzel büyük "
         u"küçük yeni eski tüm bütün bazı hem artık hala hâlâ bile sadece yalnız göre karşı arasında üzerinde "
         u"içinde beni seni onu bizi sizi bana sana ona bize size benim senin onun bizim sizin onların olduğu oldu "
         u"olur etmek yapmak geldi gitti"},
    {Bit(Hu), u"a az és hogy nem is egy de meg van volt már csak még ez azt ezt mint vagy ha el fel le ki be mert "
         u"amikor ahol aki ami amely amelyek minden nagyon most itt ott akkor majd pedig sem igen nincs nincsenek "
         u"lesz lett voltak vannak én te ő mi ti ők engem téged neki nekem neked velem vele nagy kis jó új sok kevés "
         u"több között után előtt alatt felett mellett nélkül szerint miatt óta ma holnap tegnap mindig soha "
         u"köszönöm kérem kérlek szia hol mikor miért hogyan mit melyik valami semmi senki mindenki lehet kell tud "
         u"tudok akar szeretnék szeretem"},
    {Bit(Ro), u"și şi în de la cu pe a al ale ai un o este e sunt nu că să se ce din pentru mai dar sau care acest "
         u"această acesta aceasta acum aici acolo foarte mult multe mulți prea doar numai încă deja când unde cum "
         u"cine ceva nimic nimeni toți toate tot fost fi fie avea are am au avem aveți eu tu el ea noi voi ei ele "
         u"meu mea mei mele tău ta său sa nostru noastră lor lui îmi îți își mă te ne vă le îl dacă fără după "
         u"înainte între prin spre sub peste astăzi azi mâine ieri mereu niciodată da mulțumesc bine bun bună nou "
         u"nouă anul ani va vor vom pot poate trebuie putea"},
    // Croatian and Serbian share most words: what one of them writes otherwise is in its list only
    // (ijekavian and ekavian forms, the words that differ).
    {HrSr, u"i u je se na da za od su s sa a o ne to što koji koja koje kako ali ili iz po bi će ću ćemo smo ste sam "
         u"si biti bio bila bilo bili nije nisu ima imam imamo kao još već samo sve svi ovo ova ovaj taj ta tu tamo "
         u"kada kad zašto jer zato nešto ništa nikad nikada danas sutra hvala molim dobro dobar može mogu treba "
         u"moram vrlo jako puno mnogo nakon između bez kod prema preko ja ti on ona mi vi oni njegov njihov moj "
         u"tvoj naš vaš jedan dva tri "},
    {Bit(Hr), u"ovdje gdje tko nitko uvijek jučer prije poslije tijekom njezin tisuća tisuće kruh vlak tjedan obitelj "
         u"glazba sveučilište zrakoplov kolodvor kava zrak točka općina znanost uvjet plaća tvornica ured pogreška "
         u"vrijeme mjesto djeca dijete rijeka mlijeko djevojka pjesma snijeg svijet cijeli lijepo lijep lijepa "
         u"bijeli riječ vjera mjesec mjeseca htio željela voljela sijecnja siječnja veljače ožujka travnja svibnja "
         u"lipnja srpnja kolovoza rujna listopada studenoga prosinca cijele cijela cijelu tjedna tjednu umjesto djeci "
         u"djece cijene cijena mjesecu proljeće proljeća vlakom vlaka kat katu ujutro hladnjak hladnjaku mjesta "
         u"mjestu posljednji posljednja posljednje sljedeći sljedećem sljedeće lijevo riječi vidjeti djeteta uopće "
         u"opće točno izvješće izvješća ocjene ocjenama znanstvenici pokraj primjer primjera računalo računala "
         u"tvrtka tvrtke inačica inačicu proračun ponedjeljak djelatnik djelatnika mrežne mrežna vidio htjela "
         u"volio razumio dio sjedio bijelo mlijeka"},
    {Bit(Sr), u"ovde gde šta ko niko uvek juče pre posle tokom njen hiljada hiljade hleb voz nedelja porodica muzika "
         u"univerzitet avion stanica kafa vazduh tačka opština nauka uslov plata fabrika kancelarija greška "
         u"vreme mesto deca dete reka mleko devojka pesma sneg svet ceo celo lepo lep lepa beli reč vera mesec "
         u"meseca hteo želeo želela voleo volela januara februara marta aprila maja juna jula avgusta septembra "
         u"oktobra novembra decembra cele cela celu nedelje nedelju umesto deci dece cene meseca mesecu proleće proleća "
         u"vozom voza sprat spratu ujutru frižider frižideru mesta mestu poslednji poslednja poslednje sledeći "
         u"sledećem sledeće levo reči videti deteta uopšte opšte tačno izveštaj izveštaja ocene ocenama naučnici "
         u"primer primera računar računara video razumeo deo sedeo belo mleka "
         // Serbian in Cyrillic letters
         u"и у је се на да за од су с са а о не то шта што који која које како али или из по би ће ћу ћемо смо сте "
         u"сам си бити био била било били није нису има имам као још већ само све сви ово ова овај тај та ту там "
         u"овде где када кад зашто јер зато ко нешто ништа нико увек данас сутра јуче хвала молим добро може могу "
         u"треба врло пре после између код према ја ти он она ми ви они мој наш ваш један два три"},
    {Bit(Ca), u"el la els les l un una uns unes de d del dels a al als en amb per pel pels que i és no es se s ho hi ja "
         u"més però com va van vaig vam ha han he hem heu ser són era eren estar està estan jo tu ell ella ells "
         u"elles nosaltres vosaltres vostè meu meva seu seva nostre nostra aquest aquesta aquests aquestes això "
         u"allò aquell aquella molt molta molts moltes també encara quan on perquè doncs fins després abans sempre "
         u"mai avui aquí allà fer pot tot tots totes res cap cada qui quin quina poc sense sobre entre o si bé bon "
         u"bona dia gràcies sí ara demà ahir fa tenir té tinc"},
    {Bit(Gl), u"o a os as un unha uns unhas de do da dos das dun dunha en no na nos nas por polo pola polos polas para "
         u"con co coa cos coas sen que e é non se ao á aos ás mais máis como foi ser ter ten está están son era eu "
         u"el ela eles elas nós vós seu súa seus súas meu miña noso nosa iso isto este esta ese esa aquel aquela "
         u"moi moito moita moitos moitas tamén xa aínda cando onde porque entón ata despois antes sempre nunca hoxe "
         u"aquí alí hai tiña facer pode vai vou estou lle lles me te nin ou sobre entre só ben bo boa día grazas "
         u"si mesmo todos todo outro outra cada cal quen pouco coma tódolos"},
    {Bit(Ru), u"и в не на я что он с со как а то все всё она так его но да ты к у же вы за бы по только ее её мне было "
         u"вот от меня еще ещё нет о об из ему теперь когда даже ну вдруг ли если уже или ни быть был была были "
         u"него до вас нибудь опять уж вам ведь там потом себя ничего ей может они тут где есть надо ней для мы "
         u"тебя их чем сам чтобы без будто чего раз тоже себе под будет ж тогда кто этот того потому этого какой "
         u"совсем ним здесь этом один почти мой тем чтоб нее сейчас куда зачем всех никогда можно при наконец два "
         u"другой хоть после над больше тот через эти нас про всего них какая много разве три эту моя впрочем "
         u"хорошо свою этой перед иногда лучше чуть том нельзя такой им более всегда конечно всю между это очень "
         u"сегодня завтра вчера спасибо пожалуйста который которая которые года году лет"},
    {Bit(Uk), u"і й в у не на я що він з із зі як а то все вона так його але та ти до ви за би б по тільки її мені "
         u"було ось від мене ще ні немає о про йому тепер коли навіть ну раптом чи якщо вже або бути був була були "
         u"нього вас знову вам адже там потім себе нічого їй може вони тут де є треба неї для ми тебе їх ніж сам "
         u"щоб без чого раз теж також собі під буде тоді хто цей ця це ці того тому цього який яка які зовсім ним "
         u"один мій моя зараз куди навіщо всіх ніколи можна при два інший хоча після над більше той через нас "
         u"всього них багато три дуже добре сьогодні завтра вчора дякую будь ласка року років"},
    {Bit(Bg), u"и в във не на аз че той с със като а то всички тя така го но да ти към у вие за би по само ѝ ми беше "
         u"ето от мен още няма о му сега когато дори ли ако вече или ни бъде бил била били него до вас пак вам там "
         u"после себе нищо й може те тук къде е са съм си сме сте трябва нея ние теб тях отколкото сам без защо "
         u"път също под ще тогава кой този тази това тези който която което които какъв каква много днес утре "
         u"вчера благодаря моля година години хубаво добре един една едно два три между през след преди нещо "
         u"никой винаги никога какво"},
};

// Sorted by letter.
constexpr TLetter LetterTable[] = {
    {u'ß', Bit(De), 1.5},
    {u'à', Shared({Fr, It, Ca, PtBr, PtPt}), 0.5},
    {u'á', Shared({Es, PtBr, PtPt, Cs, Sk, Hu, Gl}), 0.4},
    {u'â', Shared({Fr, PtBr, PtPt, Ro}), 0.6},
    {u'ã', Pt, 1.5},
    {u'ä', Shared({De, Sv, Fi, Sk}), 0.8},
    {u'å', Scandinavian, 1.5},
    {u'æ', DaNo, 1.5},
    {u'ç', Shared({Fr, PtBr, PtPt, Ca, Tr}), 0.8},
    {u'è', Shared({Fr, It, Ca}), 0.6},
    {u'é', Shared({Fr, Es, PtBr, PtPt, Ca, Cs, Sk, Hu, It, Gl}), 0.3},
    {u'ê', Shared({Fr, PtBr, PtPt}), 0.8},
    {u'ë', Shared({Fr, Nl}), 0.6},
    {u'ì', Bit(It), 1.0},
    {u'í', Shared({Es, PtBr, PtPt, Cs, Sk, Hu, Ca, Gl}), 0.3},
    {u'î', Shared({Fr, Ro}), 0.8},
    {u'ï', Shared({Fr, Ca, Nl}), 0.6},
    {u'ñ', Shared({Es, Gl}), 1.5},
    {u'ò', Shared({It, Ca}), 1.0},
    {u'ó', Shared({Es, PtBr, PtPt, Pl, Hu, Ca, Gl, Cs, Sk}), 0.3},
    {u'ô', Shared({Fr, PtBr, PtPt, Sk}), 0.6},
    {u'õ', Pt, 1.5},
    {u'ö', Shared({De, Sv, Fi, Tr, Hu}), 0.8},
    {u'ø', DaNo, 1.5},
    {u'ù', Shared({Fr, It}), 0.6},
    {u'ú', Shared({Es, PtBr, PtPt, Cs, Sk, Hu, Ca, Gl}), 0.4},
    {u'û', Bit(Fr), 1.0},
    {u'ü', Shared({De, Tr, Hu}), 0.8},
    {u'ý', CsSk, 0.8},
    {u'ă', Bit(Ro), 2.0},
    {u'ą', Bit(Pl), 2.0},
    {u'ć', Shared({Pl, Hr, Sr}), 1.0},
    {u'č', Shared({Cs, Sk, Hr, Sr}), 0.8},
    {u'ď', CsSk, 1.5},
    {u'đ', HrSr, 2.0},
    {u'ę', Bit(Pl), 2.0},
    {u'ě', Bit(Cs), 2.0},
    {u'ğ', Bit(Tr), 2.0},
    {u'ı', Bit(Tr), 2.0},
    {u'ĺ', Bit(Sk), 2.0},
    {u'ľ', Bit(Sk), 2.0},
    {u'ł', Bit(Pl), 2.0},
    {u'ń', Bit(Pl), 2.0},
    {u'ň', CsSk, 1.5},
    {u'ő', Bit(Hu), 2.0},
    {u'œ', Bit(Fr), 1.5},
    {u'ŕ', Bit(Sk), 2.0},
    {u'ř', Bit(Cs), 2.0},
    {u'ś', Bit(Pl), 2.0},
    {u'ş', Shared({Tr, Ro}), 1.5},
    {u'š', Shared({Cs, Sk, Hr, Sr}), 0.8},
    {u'ţ', Bit(Ro), 2.0},
    {u'ť', CsSk, 1.5},
    {u'ů', Bit(Cs), 2.0},
    {u'ű', Bit(Hu), 2.0},
    {u'ź', Bit(Pl), 2.0},
    {u'ż', Bit(Pl), 2.0},
    {u'ž', Shared({Cs, Sk, Hr, Sr}), 0.8},
    {u'ș', Bit(Ro), 2.0},
    {u'ț', Bit(Ro), 2.0},
    // Cyrillic: the letters that only some of its languages write.
    {u'ъ', Bit(Bg), 1.0},
    {u'ы', Bit(Ru), 2.0},
    {u'э', Bit(Ru), 2.0},
    {u'ё', Bit(Ru), 2.0},
    {u'ђ', Bit(Sr), 3.0},
    {u'є', Bit(Uk), 2.0},
    {u'і', Bit(Uk), 2.0},
    {u'ї', Bit(Uk), 2.0},
    {u'ј', Bit(Sr), 3.0},
    {u'љ', Bit(Sr), 3.0},
    {u'њ', Bit(Sr), 3.0},
    {u'ћ', Bit(Sr), 3.0},
    {u'џ', Bit(Sr), 3.0},
    {u'ґ', Bit(Uk), 2.0},
};

// Only where the letter sequences of two languages of a family are too alike to tell them.
constexpr TPattern PatternTable[] = {
    {Bit(Cs), TWhere::End, u"ou", 0.3},
    {Bit(Sk), TWhere::Anywhere, u"ie", 0.15},
    {Bit(Sk), TWhere::End, u"ia", 0.2},
    {Bit(No), TWhere::End, u"sjon", 0.6},
    {Bit(No), TWhere::Anywhere, u"kj", 0.5},
    {Bit(No), TWhere::Anywhere, u"øy", 0.8},
    {Bit(No), TWhere::Anywhere, u"ei", 0.2},
    {Bit(No), TWhere::End, u"het", 0.4},
    {Bit(Da), TWhere::End, u"hed", 0.5},
    {Bit(Da), TWhere::End, u"tion", 0.3},
    {Bit(Da), TWhere::Anywhere, u"øj", 0.8},
    {Bit(Da), TWhere::Anywhere, u"ej", 0.4},
    {Bit(Da), TWhere::End, u"ede", 0.3},
    {Bit(Hr), TWhere::Anywhere, u"ije", 0.3},
    {Bit(Hr), TWhere::Anywhere, u"mje", 0.4},
    {Bit(Hr), TWhere::Anywhere, u"vje", 0.4},
    {Bit(Hr), TWhere::Anywhere, u"pje", 0.4},
    {Bit(Hr), TWhere::Anywhere, u"dje", 0.4},
    {Bit(Hr), TWhere::End, u"irati", 0.4},
    {Bit(Sr), TWhere::End, u"ovati", 0.3},
    {Bit(Sr), TWhere::End, u"eo", 0.3},
    {Bit(Sr), TWhere::Start, u"hiljad", 1.0},
    {Bit(Hr), TWhere::Start, u"tisuć", 1.0},
    {Bit(PtPt), TWhere::End, u"ámos", 1.0},
    {Bit(Ca), TWhere::Anywhere, u"l·l", 2.0},
};

}  // namespace

// Turns the scorer's profile into the engine's language by a table lookup. The two enumerations
// are ordered differently (Russian comes before Czech in TLanguage and after Catalan here), so a
// cast from one to the other would give wrong languages.
TLanguage LanguageOf(TProfile profile) {
    // The position is the profile's number, so the entries must follow the order of TProfile. A
    // profile added at the end without an entry here still compiles, because the missing element
    // is zero, which is TLanguage::Unknown; one inserted in the middle shifts the answers of those
    // after it. The entry between Catalan and Russian is Unknown on purpose of the table's shape:
    // that profile competes with the other Latin ones in Choose, and a text it wins is reported as
    // no language.
    constexpr std::array<TLanguage, ProfileCount> languages = {
        TLanguage::English, TLanguage::German, TLanguage::French, TLanguage::Spanish, TLanguage::Italian,
        TLanguage::Polish, TLanguage::PortugueseBrazil, TLanguage::PortuguesePortugal, TLanguage::Dutch,
        TLanguage::Czech, TLanguage::Slovak, TLanguage::Swedish, TLanguage::Danish, TLanguage::Norwegian,
        TLanguage::Finnish, TLanguage::Turkish, TLanguage::Hungarian, TLanguage::Romanian, TLanguage::Croatian,
        TLanguage::Serbian, TLanguage::Catalan, TLanguage::Unknown, TLanguage::Russian, TLanguage::Ukrainian,
        TLanguage::Bulgarian,
    };
    // There is no range check, so ProfileCount must not be passed. Choose uses that value to mean
    // that no candidate was found and returns before it gets here.
    return languages[profile];
}

// The families must not overlap: FamilyOf stops at the first one that holds the profile, and
// FamilyCount would count a profile in two of them twice. A new pair added here is no longer held
// to the margin between its members, so Choose simply takes the one with the higher score, unless
// it is given a rule of its own as the Portuguese and the Croatian and Serbian pairs are.
constexpr TMask Families[] = {Pt, DaNo, CsSk, HrSr};

// Gives the mask of the profile together with its close relatives. Choose leaves these out when it
// looks for the best rival, so a Danish text is not called unclear merely because Norwegian scores
// nearly as well.
TMask FamilyOf(TProfile profile) {
    // At most one family can match while they are disjoint, so their order has no effect.
    for (const TMask family : Families)
        if (family & Bit(profile)) return family;
    // A profile without relatives is a family of one. The result therefore always contains the
    // profile itself, and the winner can never be taken for its own rival.
    return Bit(profile);
}

int FamilyCount(TMask profiles) {
    TMask inFamilies = 0;
    int count = 0;
    for (const TMask family : Families) {
        // Collected from the list itself, so that the last step knows which profiles are already
        // counted and a family added to the list needs no change here.
        inFamilies |= family;
        // The comparison adds 1 or 0, whether one member or both are set: a word of Danish alone
        // and a word of Danish and Norwegian both count as one group.
        count += (profiles & family) != 0;
    }
    // What is left has no relatives, so here each bit is a group. For the three profiles of å the
    // pair gave 1 and the Swedish bit adds 1, which makes 2.
    return count + std::popcount(profiles & ~inFamilies);
}

// Maps each listed word to all the profiles that write it. AddWord gives a found word a weight of
// 1.0 to share out: "jeg" belongs to Danish and Norwegian, one family, and adds 1.0 to both, while
// "men" is Swedish as well and adds 0.5 to each of the three.
const std::unordered_map<std::u16string, TMask>& Words() {
    // Built by the first call and kept until the process ends. The language guarantees that
    // threads arriving together wait for one of them to finish building, and the map is constant
    // afterwards, so later lookups need no lock.
    static const std::unordered_map<std::u16string, TMask> words = [] {
        std::unordered_map<std::u16string, TMask> w;
        for (const TWordList& list : WordLists) {
            std::u16string_view rest = list.Words;
            // Each pass removes at least one character, so the loop ends whatever the spacing of
            // the list.
            while (!rest.empty()) {
                // The last word of a list may have no space after it. The search then gives npos,
                // and the smaller of the two values makes the word reach to the end of the text.
                const std::size_t end = std::min(rest.find(u' '), rest.size());
                // The masks are joined and not assigned, since a word met in a later row must keep
                // the profiles of the earlier ones; a new key starts from 0. An empty piece, as
                // two spaces in a row would leave, is passed over and does not become a key.
                if (end > 0) w[std::u16string(rest.substr(0, end))] |= list.Profiles;
                // Drops the word and its space, but never more than there is, which would be
                // undefined. From "dva tri " it takes 4 characters, then 4 again, and nothing
                // remains; from "tri" without a space it would take 3, not 4.
                rest.remove_prefix(std::min(end + 1, rest.size()));
            }
        }
        return w;
    }();
    // The reference stays valid because the map is never changed or replaced after it is built.
    return words;
}

// The view is of a constant array and may be kept. AddLetter asks it once for every occurrence of
// a small letter from U+00C0 on, so repeated letters add up. One ł gives Polish 2.0, which already
// meets MinSigns in a text too short for its letter sequences to count; one ß gives German 1.5 and
// needs some further sign.
std::span<const TLetter> Letters() {
    // AddLetter finds a letter by binary search, which would miss entries if the table were out of
    // order, so a misplaced row stops the build. Two rows for the same letter would pass this
    // check, but the search stops at the first and the second would never be read; profiles that
    // share a letter belong in one row.
    static_assert(std::is_sorted(std::begin(LetterTable), std::end(LetterTable),
                                 [](const TLetter& a, const TLetter& b) { return a.Letter < b.Letter; }));
    return LetterTable;
}

// The order is free, as AddWord tries every pattern on every word and adds up those that match, on
// top of the word's own weight: "hiljada" gives Serbian 1.0 as a listed word and 1.0 for its
// start. A start or end pattern needs a longer word than itself, so the French "ou" is no sign of
// Czech. The cost grows with the number of rows for each word read, which is a reason to keep the
// table short.
std::span<const TPattern> Patterns() { return PatternTable; }

}  // namespace language_profiles
