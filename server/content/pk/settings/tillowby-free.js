{
 "Google Play": {
  "files": [],
  "testGroups": {},
  "links": {
   "rateThisAppURL": "https://play.google.com/store/apps/details?id=com.quillopgames.tillowbyfree"
  },
  "mainmenuPromo": [
   {
    "weighting": 1,
    "promoURL": "https://play.google.com/store/apps/details?id=com.quillopgames.plovette",
    "trackingID": "plovette",
    "fileName": "promoPlovette.png",
    "path": "Images/UI/",
    "width": 150,
    "height": 76,
    "x": 90,
    "y": 48
   }
  ]
 },
 "Amazon": {
  "files": [],
  "testGroups": {},
  "links": {
   "rateThisAppURL": "https://www.amazon.com/gp/mas/dl/android?p=com.quillopgames.tillowbyfree"
  },
  "mainmenuPromo": [
   {
    "weighting": 1,
    "promoURL": "https://www.amazon.com/gp/mas/dl/android?p=com.quillopgames.plovette",
    "trackingID": "plovette",
    "fileName": "promoPlovette.png",
    "path": "Images/UI/",
    "width": 150,
    "height": 76,
    "x": 90,
    "y": 48
   }
  ]
 },
 "iTunes": {
  "files": [],
  "testGroups": {},
  "links": {
   "rateThisAppURL": "https://apps.apple.com/app/tillowby/id000000000"
  },
  "mainmenuPromo": [
   {
    "weighting": 1,
    "promoURL": "https://apps.apple.com/app/plovette/id000000001",
    "trackingID": "plovette",
    "fileName": "promoPlovette.png",
    "path": "Images/UI/",
    "width": 150,
    "height": 76,
    "x": 90,
    "y": 48
   }
  ]
 }
}
